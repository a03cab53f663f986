#include "CUpdateNoticeDlg.h"

#include "CRichEditBox.h"
#include "DialogUnits.h"
#include "LaunchBrowser.h"

#include "gui/Prompts.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString Message() {
    return QStringLiteral("A new version of the %1 is now available. Click \"Download Now\" to "
                          "install the new version immediately.\nClick \"Remind me later\" to "
                          "close this message. \nThe %1 is also available for download from the "
                          "BRENLO web site at: ")
        .arg(Prompts::Title());
}

QPushButton* AddButton(QDialog* dialog, const QString& text, const char* name, QRect place) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

// The link box shows the dialog's face on the colour of a button: it reads as the dialog's own
// text rather than a field to type in.
void DressLinkBox(CRichEditBox* box, const QFont& dialogFont) {
    QFont face = box->font();
    face.setFamilies(dialogFont.families());
    box->setFont(face);
    QPalette colours = box->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Button));
    }
    box->setPalette(colours);
}

} // namespace

CUpdateNoticeDlg::CUpdateNoticeDlg(QWidget* parent, const QString& downloadAddress,
                                   const QString& linkText)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_downloadAddress(downloadAddress), m_linkBox(new CRichEditBox(this)) {
    setWindowTitle(Prompts::Title());
    const DialogUnits units(font());
    setFixedSize(units.X(269), units.Y(140));
    AddButtons(units);
    AddMessage(units);
    PlaceLinkBox(units, linkText);
}

void CUpdateNoticeDlg::AddButtons(const DialogUnits& units) {
    QPushButton* download =
        AddButton(this, QStringLiteral("Download now"), "download", units.Rect(199, 7, 63, 14));
    download->setDefault(true);
    download->setFocus();
    QPushButton* later = AddButton(this, QStringLiteral("Remind me later"), "remindLater",
                                   units.Rect(199, 30, 63, 14));
    connect(download, &QPushButton::clicked, this, [this] { Launch(m_downloadAddress); });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
}

void CUpdateNoticeDlg::AddMessage(const DialogUnits& units) {
    auto* message = new QLabel(Message(), this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setGeometry(units.Rect(5, 7, 185, 50));
}

void CUpdateNoticeDlg::PlaceLinkBox(const DialogUnits& units, const QString& linkText) {
    m_linkBox->setObjectName(QStringLiteral("linkBox"));
    m_linkBox->setGeometry(units.Rect(5, 66, 242, 67));
    DressLinkBox(m_linkBox, font());
    m_linkBox->SetLinkedText(linkText);
    connect(m_linkBox, &CRichEditBox::LinkClicked, this, &CUpdateNoticeDlg::Launch);
}

void CUpdateNoticeDlg::Launch(const QString& address) {
    LaunchBrowser(this, address);
    accept();
}

bool ShowUpdateNotice(QWidget* parent, const QString& downloadAddress, const QString& linkText) {
    CUpdateNoticeDlg dialog(parent, downloadAddress, linkText);
    return dialog.exec() == QDialog::Accepted;
}
