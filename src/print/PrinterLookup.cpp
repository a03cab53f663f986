#include "PrinterLookup.h"

#include "gui/Prompts.h"

#include <cups/cups.h>

namespace printing {

namespace {

// The destinations of the CUPS server, freed when it goes. CUPS_HTTP_DEFAULT makes libcups
// pick the server (CUPS_SERVER, client.conf) and apply the user's lpoptions.
class Destinations {
public:
    Destinations() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const { return m_count; }
    cups_dest_t* At(int index) const { return m_dests + index; }

    // The destination `name` ("queue" or "queue/instance"); null when there is none.
    cups_dest_t* Find(const QString& name) const {
        if (name.isEmpty()) {
            return nullptr;
        }
        const int slash = name.indexOf(QLatin1Char('/'));
        const QByteArray queue = (slash < 0 ? name : name.left(slash)).toUtf8();
        const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toUtf8();
        return cupsGetDest(queue.constData(), instance.isEmpty() ? nullptr : instance.constData(),
                           m_count, m_dests);
    }

    cups_dest_t* Default() const {
        for (int index = 0; index < m_count; ++index) {
            if (m_dests[index].is_default) {
                return m_dests + index;
            }
        }
        return nullptr;
    }

private:
    int m_count = 0;
    cups_dest_t* m_dests = nullptr;
};

QString NameOf(const cups_dest_t& dest) {
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance && *dest.instance) {
        name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
    }
    return name;
}

QString OptionOf(const cups_dest_t& dest, const char* option) {
    return QString::fromUtf8(cupsGetOption(option, dest.num_options, dest.options));
}

const char* const NoPrinterText =
    "Could not find specified printer and there is no default printer.\n"
    "Use Control Panel to install and select a default printer.";

} // namespace

QString GetDefaultPrinterName() {
    const Destinations dests;
    const cups_dest_t* dest = dests.Default();
    return dest ? NameOf(*dest) : QString();
}

QStringList ListPrinters() {
    const Destinations dests;
    QStringList names;
    names.reserve(dests.Count());
    for (int index = 0; index < dests.Count(); ++index) {
        names.append(NameOf(*dests.At(index)));
    }
    return names;
}

ResolvedPrinter ResolvePrinter(const QString& name, QWidget* parent, bool quiet) {
    const Destinations dests;
    const cups_dest_t* dest = dests.Find(name);
    if (!dest) {
        dest = dests.Default();
    }
    ResolvedPrinter printer;
    if (!dest) {
        if (!quiet) {
            Prompts::Show(parent, QString::fromLatin1(NoPrinterText), Prompts::Icon::Warning);
        }
        return printer;
    }
    printer.found = true;
    printer.deviceName = NameOf(*dest);
    printer.driver = OptionOf(*dest, "printer-make-and-model");
    printer.port = OptionOf(*dest, "device-uri");
    return printer;
}

} // namespace printing
