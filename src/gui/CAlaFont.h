#pragma once

#include <QString>

// The ALA screen font. The application's object registers the font file "alacour.ttf" from
// the program folder for this process; the face "ALA BT Courier" is always usable, because
// monospaced fonts with every ANSEL letter, mark and sub/superscript stand in for it when the
// file is missing. Short-lived objects only ask for the face name and never register.
class CAlaFont {
public:
    CAlaFont();
    virtual ~CAlaFont();
    CAlaFont(const CAlaFont&) = delete;
    CAlaFont& operator=(const CAlaFont&) = delete;

    // Registers the font file from `folder`. Nonzero on success; 0 when this object has
    // registered it already or the file is missing or not a font. The last live object
    // unregisters what it registered.
    int Install(const QString& folder);

    static QString GetFaceName() { return QStringLiteral("ALA BT Courier"); }

    // Sets up the stand-ins for the face; called once by the application (and by tests).
    static void RegisterSubstitutes();

private:
    int m_registered = 0; // the application font id + 1; 0: nothing registered
    static int s_live;
};
