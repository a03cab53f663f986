/*
 * Builds and prints the About box's text print-out. AboutPrintTexts flattens the facts, modules
 * and controls into a list of strings, each written later by one WriteText call. PrintAboutTexts
 * sends that list through an AboutPrintTarget, which in the program is PrintJobTarget forwarding
 * every call to a CPrintJob.
 */
#include "AboutPrintOut.h"

#include "print/CPrintJob.h"

#include <memory>

namespace {

const QString NL = QStringLiteral("\r\n");
const QString IND = QStringLiteral("  ");
const QString Heading = QStringLiteral("Application and System Information");

// Passes each call unchanged to its own CPrintJob, which lives exactly as long as the target.
class PrintJobTarget : public AboutPrintTarget {
public:
    bool Begin(const QString& documentName, const QString& printerName, bool warn,
               QWidget* parent) override {
        return m_job.Begin(documentName, printerName, warn, parent);
    }
    void SetMappingMode(int mode) override { m_job.SetMappingMode(mode); }
    bool SelectFont(int pointSize, const QString& face, bool bold) override {
        return m_job.SelectFont(pointSize, face, bold);
    }
    bool WriteText(const QString& text) override { return m_job.WriteText(text); }
    bool End() override { return m_job.End(); }

private:
    CPrintJob m_job;
};

// Adds four entries, e.g. "Size:", "  ", "1024 bytes", "\r\n".
void AppendFact(QStringList& texts, const char* label, const QString& value) {
    texts << QString::fromLatin1(label) << IND << value << NL;
}

void AppendModule(QStringList& texts, const ModuleInfo& module) {
    // The extra line end after the path leaves an empty line between module blocks.
    texts << module.name << NL << module.description << NL
          << QStringLiteral("Version ") + module.version << NL << module.path << NL << NL;
}

} // namespace

std::unique_ptr<AboutPrintTarget> MakePrintJobTarget() {
    return std::make_unique<PrintJobTarget>();
}

QStringList AboutPrintTexts(const AboutFacts& facts, const std::vector<ModuleInfo>& modules,
                            const std::vector<ModuleInfo>& controls) {
    QStringList texts{Heading, NL, NL};
    texts << facts.productName << NL << facts.version << NL << facts.copyright << NL
          << facts.company << NL << NL;
    AppendFact(texts, "Created:", facts.created);
    AppendFact(texts, "Size:", facts.size);
    AppendFact(texts, "Executable:", facts.executable);
    texts << NL;
    AppendFact(texts, "O/S:", facts.os);
    AppendFact(texts, "CPU:", facts.cpu);
    AppendFact(texts, "Resolution:", facts.resolution);
    AppendFact(texts, "Disk:", facts.disk);
    AppendFact(texts, "Memory:", facts.memory);
    texts << NL;
    for (const ModuleInfo& module : modules) {
        AppendModule(texts, module);
    }
    // The controls come last, the last one named first.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        AppendModule(texts, *control);
    }
    return texts;
}

bool PrintAboutTexts(AboutPrintTarget& target, const QString& printerName, const QStringList& texts,
                     QWidget* parent) {
    // The empty name is checked first, so Begin is never called without a printer.
    if (printerName.isEmpty() || !target.Begin(Heading, printerName, true, parent)) {
        return false;
    }
    // Mapping mode and font are set once before the first text; their results and those of
    // WriteText go unchecked, so only End decides the return value.
    target.SetMappingMode(1);
    target.SelectFont(12, QStringLiteral("System"), false);
    for (const QString& text : texts) {
        target.WriteText(text);
    }
    return target.End();
}
