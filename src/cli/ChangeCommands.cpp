// add, mark, unmark, set-copies, delete: changing labels.
#include "Commands.h"
#include "LibraryText.h"

#include "store/LabelInsertion.h"
#include "store/StoreMessages.h"
#include "store/StoredLabel.h"

#include <functional>

namespace {

// Binds an option of add to the label text field it fills, so adding the options and reading them
// walk the same table.
struct TextOption {
    const char* name;
    const char* description;
    std::string LabelRecord::*member;
};

// The options are added to the parser in this order, and the help lists them in it.
const TextOption kTextOptions[] = {
    {"spine", "The spine text.", &LabelRecord::Spine},
    {"head1", "The head of pocket 1.", &LabelRecord::Pocket1Head},
    {"author1", "Author 1.", &LabelRecord::Author1},
    {"title1", "Title 1.", &LabelRecord::Title1},
    {"head2", "The head of pocket 2.", &LabelRecord::Pocket2Head},
    {"author2", "Author 2.", &LabelRecord::Author2},
    {"title2", "Title 2.", &LabelRecord::Title2},
    {"extra1", "The first extra spine text (printed before each number of --numbers1).",
     &LabelRecord::Extra1Text},
    {"numbers1", "The numbers of the first extra text, e.g. \"1-3, 5\".",
     &LabelRecord::Extra1Numbers},
    {"extra2", "The second extra spine text.", &LabelRecord::Extra2Text},
    {"numbers2", "The numbers of the second extra text.", &LabelRecord::Extra2Numbers},
};

// What a label window takes in a numbers field.
bool IsNumbersText(const std::string& text) {
    // Empty text passes, since find_first_not_of then finds nothing; "1-3, 5" passes and "1a"
    // fails.
    return text.find_first_not_of("0123456789-,\" ") == std::string::npos;
}

bool ReadCopies(const QString& text, int32_t& copies) {
    bool ok = false;
    copies = text.toInt(&ok);
    // A failed read leaves 0 and ok false, so it is refused; "0" and "1000" read but fall outside
    // the range.
    return ok && copies >= 1 && copies <= 999;
}

} // namespace

int RunAdd(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    // Every text option takes a value; one not given reads as an empty string below.
    for (const auto& option : kTextOptions) {
        parser.addOption({option.name, option.description, "text"});
    }
    // The default "1" lets an absent --copies pass ReadCopies.
    parser.addOption({"copies", "Copies to print, 1 to 999 (default 1).", "n", "1"});
    parser.addOption({"edited", "Mark the label as edited."});
    parser.addOption({"marked", "Mark the label for print."});
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Adds a label and prints its key. In a text, \\n stands for a line break.",
                     {"FILE The label file."}, 1, exit) == Parsed::Stop) {
        return exit;
    }
    LabelRecord label;
    QString error;
    for (const auto& option : kTextOptions) {
        // The first text ToStored refuses ends the command with its error, before the file is
        // opened.
        if (!ToStored(parser.value(option.name), label.*option.member, error)) {
            return context.Fail(error);
        }
    }
    // Checked on the converted text, after every field went through ToStored.
    if (!IsNumbersText(label.Extra1Numbers) || !IsNumbersText(label.Extra2Numbers)) {
        return context.Fail(
            "Numbers field must contain only digits, hyphens, commas, quotes and spaces.");
    }
    // A count out of range is a wrong use, so it ends with the usage text and ExitUsage.
    if (!ReadCopies(parser.value("copies"), label.Copies)) {
        return context.UsageError(FromAscii(StoreMessages::CopiesRange), parser);
    }
    label.EditStatus = parser.isSet("edited") ? Edited : NotEdited;
    label.PrintStatus = parser.isSet("marked") ? Marked : NotMarked;
    CLabelFile file;
    // Every argument is checked above before the file is opened, so a wrong use never touches the
    // file.
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    std::unique_ptr<CLabelHandle> handle;
    const StoreResult result = InsertLabelInFreeSecond(file, label, handle);
    // Whether a handle came back decides success; result only picks the message.
    if (!handle) {
        return context.Fail(ChangeFailure(result, StoreMessages::NotAdded, label));
    }
    // The key printed is the one show, mark, unmark, set-copies and delete take.
    context.Out() << handle->Key() << Qt::endl;
    return ExitSuccess;
}

namespace {

// The change one command makes to each label it is given.
using Change = std::function<void(LabelRecord&)>;

// Reads each label with its lock, applies `change` (or deletes it when there is none), and
// writes it back; a label that fails is reported and the others go on. The lock of each
// label is released as soon as it is done.
int ChangeEach(CliContext& context, CLabelFile& file, const std::vector<int32_t>& keys,
               const Change& change) {
    int exit = ExitSuccess;
    // An empty change means delete, so the failure text names that.
    const std::string_view failure = change ? StoreMessages::NotUpdated : StoreMessages::NotDeleted;
    for (const int32_t key : keys) {
        std::unique_ptr<CLabelHandle> handle;
        // The third argument true is the locked read; the error path below reads with false.
        const StoreResult read = file.ReadLabel(key, handle, true);
        // The store's DeletedByAnother is reported as a key with no label; the remaining keys are
        // still tried.
        if (read == StoreResult::DeletedByAnother) {
            exit = context.Fail(QString("There is no label with the key %1.").arg(key));
            continue;
        }
        if (read != StoreResult::Success) {
            // Any other refusal is reported with the label's spine, read again without a lock;
            // when even that read fails, the key number stands in for the spine.
            std::unique_ptr<CLabelHandle> unlocked;
            // The spine on one line, as the list shows it.
            const std::string spine = file.ReadLabel(key, unlocked, false) == StoreResult::Success
                                          ? ForList(StoredLabel::Flatten(unlocked->Record().Spine))
                                                .trimmed()
                                                .toStdString()
                                          : std::to_string(key);
            exit =
                context.Fail(QString::fromStdString(StoreMessages::ForRead(read, spine, failure)));
            continue;
        }
        if (change) {
            change(handle->Record());
        }
        // Update and Delete return an int that is read as a StoreResult, 0 being success.
        const int result = change ? handle->Update() : handle->Delete();
        if (result != 0) {
            // ChangeFailure measures this record, the one with the change applied.
            exit = context.Fail(
                ChangeFailure(static_cast<StoreResult>(result), failure, handle->Record()));
        }
    }
    // ExitFailure when any key failed, ExitSuccess only when every one went through.
    return exit;
}

// The keys of the arguments, all read before any label is changed; false after a usage
// message for one that is not a key.
bool ReadKeys(CliContext& context, const QCommandLineParser& parser, const QStringList& texts,
              std::vector<int32_t>& keys, int& exit) {
    for (const QString& text : texts) {
        int32_t key = 0;
        // Keys are only parsed here; one that names no label is found in ChangeEach.
        if (!ParseKey(text, key)) {
            exit = context.UsageError("\"" + text + "\" is not a label key.", parser);
            return false;
        }
        keys.push_back(key);
    }
    return true;
}

// Shared by mark, unmark and delete: FILE and at least one KEY, since 2 positionals are required
// and KEY... may repeat.
int RunChange(CliContext& context, const QStringList& arguments, const QString& description,
              const Change& change) {
    QCommandLineParser parser;
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, description,
                     {"FILE The label file.", "KEY... The keys of the labels, as list shows them."},
                     2, exit) == Parsed::Stop) {
        return exit;
    }
    std::vector<int32_t> keys;
    // mid(1) skips FILE; every argument after it is a key.
    if (!ReadKeys(context, parser, parser.positionalArguments().mid(1), keys, exit)) {
        return exit;
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    return ChangeEach(context, file, keys, change);
}

} // namespace

int RunMark(CliContext& context, const QStringList& arguments) {
    return RunChange(context, arguments, "Marks labels for print.",
                     [](LabelRecord& r) { r.PrintStatus = Marked; });
}

int RunUnmark(CliContext& context, const QStringList& arguments) {
    return RunChange(context, arguments, "Unmarks labels for print.",
                     [](LabelRecord& r) { r.PrintStatus = NotMarked; });
}

// An empty Change makes ChangeEach delete each label instead of updating it.
int RunDelete(CliContext& context, const QStringList& arguments) {
    return RunChange(context, arguments, "Deletes labels.", Change{});
}

int RunSetCopies(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, "Sets the number of copies of labels.",
                     {"FILE The label file.", "N Copies of each, 1 to 999.",
                      "KEY... The keys of the labels, as list shows them."},
                     3, exit) == Parsed::Stop) {
        return exit;
    }
    int32_t copies = 0;
    // N is the second positional and the keys start at the third, so 3 are required for at least
    // one key.
    if (!ReadCopies(parser.positionalArguments().at(1), copies)) {
        return context.UsageError(FromAscii(StoreMessages::CopiesRange), parser);
    }
    std::vector<int32_t> keys;
    if (!ReadKeys(context, parser, parser.positionalArguments().mid(2), keys, exit)) {
        return exit;
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    // The lambda holds its own copy of the count and sets it on each label in turn.
    return ChangeEach(context, file, keys, [copies](LabelRecord& r) { r.Copies = copies; });
}
