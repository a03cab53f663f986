// import and export: label text files.
#include "Commands.h"
#include "LibraryText.h"
#include "SearchOptions.h"

#include "labeltext/ImportMessages.h"
#include "labeltext/LabelTextFile.h"
#include "labeltext/LabelTextWriter.h"
#include "store/Clock.h"
#include "store/LabelFormat.h"
#include "store/LabelTitle.h"
#include "store/StoreMessages.h"

#include <fstream>
#include <unistd.h>

namespace {

QCommandLineOption FormatOption(const QString& description) {
    return {"format", description, "SL4|SL6|SLB|SP1"};
}

bool ReadFormat(const QString& name, LabelFormat& format) {
    const auto found = FormatFromName(name.toStdString());
    if (found) {
        format = *found;
    }
    return found.has_value();
}

// Shows how many labels are in, on a terminal only.
class Progress {
public:
    explicit Progress(CliContext& context) : m_context(context), m_shown(isatty(2)) {}
    void Show(int count) {
        if (m_shown) {
            m_context.Err() << "\rLabels Imported: " << count << Qt::flush;
        }
    }
    void End() {
        if (m_shown) {
            m_context.Err() << Qt::endl;
        }
    }

private:
    CliContext& m_context;
    bool m_shown;
};

// Adds one imported label in a second of its own: the previous insert's second is waited out,
// and a second taken meanwhile by another program is waited out too.
StoreResult InsertImported(CLabelFile& file, const LabelRecord& label, int64_t& lastSecond) {
    StoreResult result = StoreResult::Refused;
    for (int attempt = 0; attempt < 3; ++attempt) {
        lastSecond = WaitForNextSecond(lastSecond);
        std::unique_ptr<CLabelHandle> handle;
        result = file.InsertLabel(label, handle);
        if (result != StoreResult::Refused || handle) {
            break;
        }
    }
    return result;
}

int ImportLabels(CliContext& context, CLabelFile& file, LabelTextFile& text, LabelFormat format) {
    Progress progress(context);
    int count = 0;
    int64_t lastSecond = 0;
    for (;;) {
        LabelRecord label;
        const ImportReadResult read = text.ReadImportLabel(format, label);
        if (read == ImportReadResult::NoLabelLeft) {
            progress.End();
            context.Out() << "Import successful.  " << count << " labels imported." << Qt::endl;
            return ExitSuccess;
        }
        const StoreResult result = read == ImportReadResult::LabelRead
                                       ? InsertImported(file, label, lastSecond)
                                       : StoreResult::Refused;
        if (read != ImportReadResult::LabelRead || result != StoreResult::Success) {
            progress.End();
            context.Err()
                << (read != ImportReadResult::LabelRead ? FromAscii(ImportMessages::ReadError)
                    : result == StoreResult::DiskFull
                        ? FromAscii(StoreMessages::DiskFullNotCompleted) + "\n"
                    : result == StoreResult::ReadOnly
                        ? FromAscii(StoreMessages::ReadOnlyFile) + "\n"
                        : WithSpine(StoreMessages::NotAdded, TitleFromSpine(label.Spine)) + "\n");
            return context.Fail(QString::fromStdString(
                                    ImportMessages::WithCount(ImportMessages::NotCompleted, count))
                                    .trimmed());
        }
        progress.Show(++count);
    }
}

} // namespace

int RunImport(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(FormatOption("The layout of the text file (found from the file when not "
                                  "given)."));
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Adds the labels of a label text file, one label a second.",
                     {"FILE The label file.", "TEXTFILE The label text file to read."}, 2,
                     exit) == Parsed::Stop) {
        return exit;
    }
    LabelFormat format = LabelFormat::SL4;
    if (parser.isSet("format") && !ReadFormat(parser.value("format"), format)) {
        return context.UsageError("Unknown format \"" + parser.value("format") + "\".", parser);
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    const std::string path = parser.positionalArguments().at(1).toStdString();
    LabelTextFile text;
    const FileErrorCause cause = text.Open(path);
    if (cause != FileErrorCause::None) {
        return context.Fail(QString::fromStdString(ImportMessages::FileError(cause, path, {})));
    }
    LabelFormat detected = LabelFormat::SL4, headerFormat = LabelFormat::SL4;
    if (!text.DetectFormat(false, detected, headerFormat)) {
        return context.Fail(FromAscii(ImportMessages::NoLabels).trimmed());
    }
    return ImportLabels(context, file, text, parser.isSet("format") ? format : detected);
}

int RunExport(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const SearchOptions search;
    search.AddTo(parser);
    parser.addOption(FormatOption("The layout to write."));
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Writes the labels that match a search (all when no criteria are given) "
                     "to a label text file in the layout the cataloguing terminals use.",
                     {"FILE The label file.", "TEXTFILE The label text file to write."}, 2,
                     exit) == Parsed::Stop) {
        return exit;
    }
    LabelFormat format = LabelFormat::SL4;
    if (!parser.isSet("format")) {
        return context.UsageError("--format is required.", parser);
    }
    if (!ReadFormat(parser.value("format"), format)) {
        return context.UsageError("Unknown format \"" + parser.value("format") + "\".", parser);
    }
    RetrievalCriteria criteria;
    QString error;
    if (!search.Read(parser, criteria, error)) {
        return context.UsageError(error, parser);
    }
    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    const std::string path = parser.positionalArguments().at(1).toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    LabelTextWriter writer(out);
    int written = 0;
    // The labels whole, in one read of the file, written as they come.
    const StoreResult read = file.RetrieveLabels(criteria, [&](int32_t, const LabelRecord& label) {
        const WriteResult result = writer.WriteLabel(format, label);
        if (result == WriteResult::Changed) {
            context.Err() << "Label \"" << ForList(TitleFromSpine(label.Spine))
                          << "\" was cut to fit the " << parser.value("format") << " layout."
                          << Qt::endl;
        }
        written += result == WriteResult::Exact || result == WriteResult::Changed;
    });
    if (read != StoreResult::Success) {
        return context.Fail("The labels could not be read.");
    }
    out.close();
    if (!out) {
        return context.Fail(QString::fromStdString(
            ImportMessages::FileError(FileErrorCauseFromErrno(errno), path, {})));
    }
    context.Out() << written << " labels written." << Qt::endl;
    return ExitSuccess;
}
