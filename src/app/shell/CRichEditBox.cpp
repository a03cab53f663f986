#include "CRichEditBox.h"

#include "WebAddresses.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

CRichEditBox::CRichEditBox(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Reached by clicking into it, not on the dialog's Tab round.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { emit LinkClicked(link.toString()); });
}

void CRichEditBox::SetLinkedText(const QString& text) {
    clear();
    QTextCursor cursor(document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    const QTextCharFormat plain;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setFontUnderline(true);
    link.setForeground(palette().link());
    qsizetype done = 0;
    for (const WebAddress& address : FindWebAddresses(text)) {
        cursor.insertText(text.mid(done, address.start - done), plain);
        link.setAnchorHref(address.href);
        cursor.insertText(text.mid(address.start, address.length), link);
        done = address.start + address.length;
    }
    cursor.insertText(text.mid(done), plain);
    document()->setModified(false);
}

std::unique_ptr<QMenu> CRichEditBox::CreateContextMenu(QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    const bool canPaste = CanPaste();
    QAction* cut = menu->addAction(QStringLiteral("Cu&t"), this, &QTextEdit::cut);
    cut->setObjectName(QStringLiteral("cut"));
    cut->setEnabled(canPaste);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"), this, &QTextEdit::copy);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setEnabled(textCursor().hasSelection());
    QAction* paste = menu->addAction(QStringLiteral("&Paste"), this, &QTextEdit::paste);
    paste->setObjectName(QStringLiteral("paste"));
    paste->setEnabled(canPaste);
    return menu;
}

bool CRichEditBox::CanPaste() const {
    // What an editable box would take; being read-only does not change what the menu offers.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && canInsertFromMimeData(data);
}

void CRichEditBox::mousePressEvent(QMouseEvent* event) {
    const QString address = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    if (address.isEmpty()) {
        QTextBrowser::mousePressEvent(event);
        return;
    }
    event->accept();
    emit LinkClicked(address);
}

void CRichEditBox::mouseReleaseEvent(QMouseEvent* event) {
    // The press already acted on the link; the release must not act on it again.
    if (event->button() == Qt::LeftButton && !anchorAt(event->pos()).isEmpty()) {
        event->accept();
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

void CRichEditBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu(this);
    menu->exec(event->globalPos());
    event->accept();
}

void CRichEditBox::keyPressEvent(QKeyEvent* event) {
    QTextBrowser::keyPressEvent(event);
    event->accept();
}
