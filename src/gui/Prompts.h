#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QWidget;

// Every message box, question and file dialog of the program goes through here, so that tests
// can answer them by script. Boxes carry the program's title as caption.
namespace Prompts {

enum class Icon { Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A box with `text` and an OK button.
void Show(QWidget* parent, const QString& text, Icon icon = Icon::Warning);

// A question; `defaultAnswer` is the button Enter presses. Closing the box without a button
// gives Cancel (or No when there is no Cancel).
Answer Ask(QWidget* parent, const QString& text, Buttons buttons, Answer defaultAnswer,
           Icon icon = Icon::Question);

// An open-file dialog. `filter` is in the program's resource form ("Label Files
// (*.lbl)|*.lbl|All Files (*.*)|*.*||"). Returns the chosen path, or empty on Cancel.
struct FileRequest {
    QString title;
    QString folder;
    QString fileName;
    QString filter;
    bool mustExist = false; // else the folder must exist and a new name is fine
    QString acceptText;     // the button that takes the name; empty: "Open"
};
QString ChooseFile(QWidget* parent, const FileRequest& request);

// Answers prompts in tests: each prompt takes the next scripted answer (or file name) and is
// recorded. A prompt with nothing scripted is recorded as unexpected and answered Cancel.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void Answer(Prompts::Answer answer) { m_answers.push_back(answer); }
    void FileName(const QString& path) { m_fileNames.push_back(path); }

    // The texts of every box and question shown, and the titles of file dialogs, in order.
    const QStringList& Shown() const { return m_shown; }
    // The file dialogs asked for, in order.
    const std::vector<FileRequest>& FileRequests() const { return m_fileRequests; }
    // Prompts that came without a scripted answer.
    const QStringList& Unexpected() const { return m_unexpected; }
    // Answers and file names scripted but not used.
    bool AllUsed() const { return m_answers.empty() && m_fileNames.empty(); }
    void Clear();

private:
    friend void Show(QWidget*, const QString&, Icon);
    friend Prompts::Answer Ask(QWidget*, const QString&, Buttons, Prompts::Answer, Icon);
    friend QString ChooseFile(QWidget*, const FileRequest&);

    std::deque<Prompts::Answer> m_answers;
    std::deque<QString> m_fileNames;
    QStringList m_shown;
    QStringList m_unexpected;
    std::vector<FileRequest> m_fileRequests;
};

// The program's title, the caption of its boxes.
QString Title();

// Turns a filter of the resource form into the form Qt's dialogs take.
QString DialogFilter(const QString& resourceFilter);

} // namespace Prompts
