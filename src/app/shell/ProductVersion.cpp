/*
 * Reports the version the build stamped in, or a fixed text when it stamped none, and compares a
 * product version's release part with the version a handed-over file announces.
 */
#include "ProductVersion.h"

bool GetProductVersion(QString& version) {
    const QString stamped = QStringLiteral(TAGDESK_PRODUCT_VERSION);
    if (stamped.isEmpty()) {
        version = QStringLiteral("cannot be determined.");
        return false;
    }
    version = stamped;
    return true;
}

bool AnnouncesOtherVersion(const QString& productVersion, const QString& announced) {
    const qsizetype lastDot = productVersion.lastIndexOf(u'.');
    const QString release = lastDot >= 0 ? productVersion.left(lastDot) : productVersion;
    return release != announced;
}
