// add, mark, unmark, set-copies, delete: changing labels.
#include "Commands.h"
#include "LibraryText.h"

#include "store/LabelInsertion.h"
#include "store/StoreMessages.h"

#include <functional>

namespace {

struct TextOption {
    const char* name;
    const char* description;
    std::string LabelRecord::*member;
};

const TextOption kTextOptions[] = {
    {"spine", "The spine text.", &LabelRecord::Spine},
    {"head1", "The head of pocket 1.", &LabelRecord::Pocket1Head},
    {"author1", "Author 1.", &LabelRecord::Author1},
    {"title1", "Title 1.", &LabelRecord::Title1},
    {"head2", "The head of pocket 2.", &LabelRecord::Pocket2Head},
    {"author2", "Author 2.", &LabelRecord::Author2},
    {"title2", "Title 2.", &LabelRecord::Title2},
};

bool ReadCopies(const QString& text, int32_t& copies) {
    bool ok = false;
    copies = text.toInt(&ok);
    return ok && copies >= 1 && copies <= 999;
}

} // namespace

int RunAdd(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    for (const auto& option : kTextOptions) {
        parser.addOption({option.name, option.description, "text"});
    }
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
        if (!ToStored(parser.value(option.name), label.*option.member, error)) {
            return context.Fail(error);
        }
    }
    if (!ReadCopies(parser.value("copies"), label.Copies)) {
        return context.UsageError(FromAscii(StoreMessages::CopiesRange), parser);
    }
    label.EditStatus = parser.isSet("edited") ? Edited : NotEdited;
    label.PrintStatus = parser.isSet("marked") ? Marked : NotMarked;
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    std::unique_ptr<CLabelHandle> handle;
    const StoreResult result = InsertLabelInFreeSecond(file, label, handle);
    if (!handle) {
        return context.Fail(result == StoreResult::DiskFull
                                ? FromAscii(StoreMessages::DiskFullNotCompleted)
                                : WithSpine(StoreMessages::NotAdded, label.Spine));
    }
    context.Out() << handle->Key() << Qt::endl;
    return ExitSuccess;
}

namespace {

// The change one command makes to each label it is given.
using Change = std::function<void(LabelRecord&)>;

// The name of a label in messages: its spine, or its key when it cannot be read.
std::string SpineOf(CLabelFile& file, int32_t key) {
    std::unique_ptr<CLabelHandle> handle;
    if (file.ReadLabel(key, handle, false) == StoreResult::Success) {
        return handle->Record().Spine;
    }
    return std::to_string(key);
}

// Reads each label with its lock, applies `change` (or deletes it when there is none), and
// writes it back; a label that fails is reported and the others go on. The lock of each
// label is released as soon as it is done.
int ChangeEach(CliContext& context, CLabelFile& file, const QStringList& keys,
               const Change& change) {
    int exit = ExitSuccess;
    const std::string_view failure = change ? StoreMessages::NotUpdated : StoreMessages::NotDeleted;
    for (const QString& text : keys) {
        int32_t key = 0;
        if (!ParseKey(text, key)) {
            exit = context.Fail("\"" + text + "\" is not a label key.");
            continue;
        }
        std::unique_ptr<CLabelHandle> handle;
        const StoreResult read = file.ReadLabel(key, handle, true);
        if (read != StoreResult::Success) {
            exit = context.Fail(QString::fromStdString(
                StoreMessages::ForRead(read, ForList(SpineOf(file, key)).toStdString(), failure)));
            continue;
        }
        if (change) {
            change(handle->Record());
        }
        if ((change ? handle->Update() : handle->Delete()) != 0) {
            exit = context.Fail(WithSpine(failure, handle->Record().Spine));
        }
    }
    return exit;
}

int RunChange(CliContext& context, const QStringList& arguments, const QString& description,
              const Change& change) {
    QCommandLineParser parser;
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments, description,
                     {"FILE The label file.", "KEY... The keys of the labels, as list shows them."},
                     2, exit) == Parsed::Stop) {
        return exit;
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    return ChangeEach(context, file, parser.positionalArguments().mid(1), change);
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
    if (!ReadCopies(parser.positionalArguments().at(1), copies)) {
        return context.UsageError(FromAscii(StoreMessages::CopiesRange), parser);
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    return ChangeEach(context, file, parser.positionalArguments().mid(2),
                      [copies](LabelRecord& r) { r.Copies = copies; });
}
