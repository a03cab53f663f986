#include "CSearchDialog.h"

#include "CMainFrame.h"
#include "ui_SearchDialog.h"

#include "ala/UnicodeToMarc8.h"
#include "gui/HelpTopic.h"
#include "gui/Prompts.h"
#include "gui/Text.h"
#include "gui/WaitCursor.h"
#include "store/StoreMessages.h"

namespace {

// The stored form of a search text; false when it holds a character no label can hold.
bool Stored(const QString& text, std::string& out) {
    const ala::ConversionResult result = ala::UnicodeToMarc8(text.toStdString());
    out = result.text;
    return result.Ok();
}

} // namespace

CSearchDialog::CSearchDialog(CMainFrame& frame, RememberedSearch& remembered)
    : QDialog(&frame), m_ui(std::make_unique<Ui::SearchDialog>()), m_frame(frame),
      m_remembered(remembered) {
    m_ui->setupUi(this);
    m_ui->spine->setText(remembered.spine);
    m_ui->author->setText(remembered.author);
    m_ui->title->setText(remembered.title);
    m_ui->notEdited->setChecked(remembered.notEdited);
    m_ui->edited->setChecked(remembered.edited);
    m_ui->notMarked->setChecked(remembered.notMarked);
    m_ui->marked->setChecked(remembered.marked);
    m_ui->printed->setChecked(remembered.printed);
    m_ui->order->setCurrentIndex(remembered.order >= 0 && remembered.order <= 3 ? remembered.order
                                                                                : 0);
    for (QLineEdit* edit : {m_ui->spine, m_ui->author, m_ui->title}) {
        connect(edit, &QLineEdit::textChanged, this, &CSearchDialog::ApplyButtonRule);
    }
    for (QCheckBox* box :
         {m_ui->notEdited, m_ui->edited, m_ui->notMarked, m_ui->marked, m_ui->printed}) {
        connect(box, &QCheckBox::clicked, this, &CSearchDialog::ApplyButtonRule);
    }
    connect(m_ui->find, &QPushButton::clicked, this, [this] { Search(false); });
    connect(m_ui->listAll, &QPushButton::clicked, this, [this] { Search(true); });
    connect(m_ui->cancel, &QPushButton::clicked, this, &QDialog::reject);
    HelpTopic::Connect(m_ui->help, QStringLiteral("search.html#search-dialog"));
    ApplyButtonRule();
}

CSearchDialog::~CSearchDialog() = default;

// Nothing to look for: Find is off and Enter lists all labels.
void CSearchDialog::ApplyButtonRule() {
    const RememberedSearch s = Read();
    const bool anything = !s.spine.isEmpty() || !s.author.isEmpty() || !s.title.isEmpty() ||
                          s.notEdited || s.edited || s.notMarked || s.marked || s.printed;
    m_ui->find->setEnabled(anything);
    m_ui->find->setDefault(anything);
    m_ui->listAll->setDefault(!anything);
}

RememberedSearch CSearchDialog::Read() const {
    RememberedSearch s;
    s.spine = m_ui->spine->text();
    s.author = m_ui->author->text();
    s.title = m_ui->title->text();
    s.notEdited = m_ui->notEdited->isChecked();
    s.edited = m_ui->edited->isChecked();
    s.notMarked = m_ui->notMarked->isChecked();
    s.marked = m_ui->marked->isChecked();
    s.printed = m_ui->printed->isChecked();
    s.order = m_ui->order->currentIndex();
    return s;
}

void CSearchDialog::Search(bool listAll) {
    const RememberedSearch s = Read();
    RetrievalCriteria criteria;
    criteria.Order = static_cast<RetrievalOrder>(s.order >= 1 && s.order <= 3 ? s.order : 0);
    bool storable = true;
    if (listAll) {
        criteria.NotEdited = criteria.Edited = criteria.NotMarked = criteria.Marked =
            criteria.Printed = true;
    } else {
        storable = Stored(s.spine, criteria.Spine) && Stored(s.author, criteria.Author) &&
                   Stored(s.title, criteria.Title);
        criteria.NotEdited = s.notEdited;
        criteria.Edited = s.edited;
        criteria.NotMarked = s.notMarked;
        criteria.Marked = s.marked;
        criteria.Printed = s.printed;
    }
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> handle;
    StoreResult result = StoreResult::Success;
    if (storable) {
        WaitCursor wait;
        result = m_frame.GetLabelFile().Retrieve(
            criteria, count, list, handle, true, [this](StoreResult r, const std::string& spine) {
                Prompts::Show(
                    this, WithArgument(StoreMessages::ForRead(r, "%s", ""), DisplayText(spine)));
            });
    }
    if (result == StoreResult::LockedByAnother || result == StoreResult::LockedByYou) {
        return;
    }
    if (result != StoreResult::Success) {
        Prompts::Show(this, QStringLiteral("Error - search not successful."));
        return;
    }
    if (count == 0 || (!handle && list.empty())) {
        Prompts::Show(this, QStringLiteral("No matching labels found."));
        return;
    }
    m_remembered = s;
    accept();
    if (handle) {
        m_frame.OpenLabelWindow(std::move(handle));
    } else {
        m_frame.ShowLabelList(std::move(list));
    }
}
