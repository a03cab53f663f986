// print: labels through the label printer, to a printer, a PDF file or a label text file.
#include "Commands.h"
#include "SearchOptions.h"

#include "print/ColumnRowDialog.h"
#include "print/CTagPressFont.h"
#include "print/LabelPrinting.h"
#include "print/PrintLabelTexts.h"
#include "print/PrintSettings.h"
#include "print/PrinterLookup.h"
#include "registry/SettingsCatalogue.h"
#include "store/CLabelHandle.h"
#include "store/LabelFormat.h"
#include "store/StoreMessages.h"
#include "store/StoredLabel.h"

#include <optional>

namespace {

// Where the labels go, from the options or else from the print settings.
struct Output {
    QString destination;
    bool toFile = false;
};

bool ReadOutput(const QCommandLineParser& parser, const PrintSettings& settings, Output& output,
                QString& error) {
    const QStringList given = {parser.isSet("pdf") ? "pdf" : "", parser.isSet("text") ? "text" : "",
                               parser.isSet("printer") ? "printer" : ""};
    if (given.count(QString()) < 2) {
        error = "Give at most one of --pdf, --text and --printer.";
        return false;
    }
    if (parser.isSet("pdf")) {
        output = {parser.value("pdf"), true};
        if (!output.destination.endsWith(".pdf", Qt::CaseInsensitive)) {
            error = "A PDF file's name ends in \".pdf\".";
            return false;
        }
    } else if (parser.isSet("text")) {
        output = {parser.value("text"), true};
        if (output.destination.endsWith(".pdf", Qt::CaseInsensitive)) {
            error = "A text file's name may not end in \".pdf\".";
            return false;
        }
    } else if (parser.isSet("printer")) {
        output = {parser.value("printer"), false};
    } else if (settings.outputToFile) {
        output = {settings.file, true};
    } else {
        output = {settings.printer.isEmpty() ? printing::GetDefaultPrinterName() : settings.printer,
                  false};
    }
    return true;
}

std::optional<LabelFormat> ReadFormat(const QCommandLineParser& parser) {
    if (!parser.isSet("format")) {
        uint32_t number = 0;
        if (registry::SettingsCatalogue::TryReadNumber(registry::Setting::Format, number)) {
            return static_cast<LabelFormat>(number);
        }
        return LabelFormat::SL4;
    }
    return FormatFromName(parser.value("format").toUpper().toStdString());
}

// "COL,ROW" within the sheet of `format`.
bool ReadStart(const QString& text, LabelFormat format, SheetPosition& start) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2) {
        return false;
    }
    bool columnOk = false;
    bool rowOk = false;
    start.column = parts[0].trimmed().toInt(&columnOk);
    start.row = parts[1].trimmed().toInt(&rowOk);
    const SheetPositions limits = StartPositionLimits(static_cast<int>(format));
    return columnOk && rowOk && start.column >= 1 && start.column <= limits.columns &&
           start.row >= 1 && start.row <= limits.rows;
}

QString SpineOf(const LabelRecord& record) {
    return QString::fromStdString(StoredLabel::Flatten(record.Spine)).trimmed();
}

} // namespace

int RunPrint(CliContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const SearchOptions search;
    search.AddTo(parser);
    parser.addOption({"pdf", "Print into the PDF file <file>.", "file"});
    parser.addOption({"text", "Print into the label text file <file>.", "file"});
    parser.addOption({"printer", "Print on the printer <name>.", "name"});
    parser.addOption({"format", "Label format: SL4, SL6, SLB or SP1.", "format"});
    parser.addOption({"sheet", "Print on sheets of labels."});
    parser.addOption({"continuous", "Print on continuous label stock."});
    parser.addOption({"start", "Start on a sheet at column <col> and row <row>.", "col,row"});
    parser.addOption({"alignment", "Print the format's alignment labels instead of labels."});
    parser.addOption({"keep-status", "Leave the labels' print status as it is."});
    int exit = ExitSuccess;
    if (ParseCommand(context, parser, arguments,
                     "Prints the labels that match the search options, or without them the "
                     "labels marked for print in the order of the print settings, and marks "
                     "each printed label as printed. Options left out come from the print "
                     "settings.",
                     {"FILE The label file."}, 1, exit) == Parsed::Stop) {
        return exit;
    }
    const PrintSettings settings = PrintSettings::Read();
    Output output;
    QString error;
    if (!ReadOutput(parser, settings, output, error)) {
        return context.UsageError(error, parser);
    }
    const std::optional<LabelFormat> format = ReadFormat(parser);
    if (!format) {
        return context.UsageError("Unknown format \"" + parser.value("format") + "\".", parser);
    }
    if (parser.isSet("sheet") && parser.isSet("continuous")) {
        return context.UsageError("Give --sheet or --continuous, not both.", parser);
    }
    const bool sheets = parser.isSet("sheet") || (!parser.isSet("continuous") && settings.Sheets());
    SheetPosition start;
    if (parser.isSet("start") && !ReadStart(parser.value("start"), *format, start)) {
        const SheetPositions limits = StartPositionLimits(static_cast<int>(*format));
        return context.UsageError(QString("The start is a column from 1 to %1 and a row from 1 "
                                          "to %2, as COL,ROW.")
                                      .arg(limits.columns)
                                      .arg(limits.rows),
                                  parser);
    }
    RetrievalCriteria criteria;
    if (!search.Read(parser, criteria, error)) {
        return context.UsageError(error, parser);
    }
    const bool searched = !criteria.Spine.empty() || !criteria.Author.empty() ||
                          !criteria.Title.empty() || criteria.NotEdited || criteria.Edited ||
                          criteria.NotMarked || criteria.Marked || criteria.Printed;
    if (!searched) {
        criteria.Marked = true;
        criteria.Order = static_cast<RetrievalOrder>(settings.OrderIndex());
    }

    CTagPressFont printer;
    printer.SetOutput(output.destination, output.toFile, settings.font, settings.bold,
                      static_cast<int16_t>(settings.LabelPointSize()));
    const PrinterOffsets offsets = ToPrinterOffsets(settings.top, settings.left, settings.unit);
    printer.SetForm(static_cast<int16_t>(*format), sheets ? 1 : 0, offsets.top, offsets.left);
    if (parser.isSet("alignment")) {
        if (!printer.BeginJob(true)) {
            return context.Fail("The labels could not be printed to \"" + output.destination +
                                "\".");
        }
        const int16_t printed = AlignmentTexts(*format, sheets).PrintOn(printer);
        printer.EndJob();
        if (printed != CTagPressFont::Printed) {
            return context.Fail("An error occured while printing the alignment labels.");
        }
        context.Out() << "Alignment labels printed" << Qt::endl;
        return ExitSuccess;
    }

    CLabelFile file;
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    std::vector<CLabelSummary> list;
    if (!RetrieveAll(file, criteria, list)) {
        return context.Fail("The labels could not be read.");
    }
    printer.SetStartPosition(static_cast<int16_t>(start.column), static_cast<int16_t>(start.row));
    if (!printer.BeginJob(true)) {
        return context.Fail("The labels could not be printed to \"" + output.destination + "\".");
    }
    const bool mark = !parser.isSet("keep-status") && !file.IsReadOnly();
    int printedLabels = 0;
    for (const CLabelSummary& summary : list) {
        std::unique_ptr<CLabelHandle> handle;
        const StoreResult read = file.ReadLabel(summary.Key, handle, mark);
        if (read != StoreResult::Success) {
            exit = context.Fail(QString::fromStdString(StoreMessages::ForRead(
                read, StoredLabel::Flatten(summary.Spine), StoreMessages::NotUpdated)));
            continue;
        }
        const int16_t printed = BuildLabelTexts(handle->Record(), *format).PrintOn(printer);
        if (printed == CTagPressFont::BadNumbers) {
            exit = context.Fail(QString("Label %1 (\"%2\") was not printed: its numbers field "
                                        "must contain only digits, hyphens, commas, quotes and "
                                        "spaces, as single numbers and rising ranges.")
                                    .arg(summary.Key)
                                    .arg(SpineOf(handle->Record())));
            continue;
        }
        if (printed != CTagPressFont::Printed) {
            exit = context.Fail(QString("Label %1 could not be printed.").arg(summary.Key));
            continue;
        }
        ++printedLabels;
        if (mark) {
            handle->Record().PrintStatus = Printed;
            if (const int updated = handle->Update()) {
                exit = context.Fail(ChangeFailure(static_cast<StoreResult>(updated),
                                                  StoreMessages::NotUpdated, handle->Record()));
            }
        }
    }
    printer.EndJob();
    context.Out() << printedLabels << (printedLabels == 1 ? " label" : " labels") << " printed"
                  << Qt::endl;
    return exit;
}
