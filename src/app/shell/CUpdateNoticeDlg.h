#pragma once

#include <QDialog>

class CRichEditBox;
class DialogUnits;

// Tells that a new version of the program is out and offers to download it: "Download now"
// opens the download address in the web browser, as does a click on a link in the link box
// below the message; either ends the dialog with OK, whether or not a browser started.
// "Remind me later" ends it with Cancel.
class CUpdateNoticeDlg : public QDialog {
    Q_OBJECT

public:
    CUpdateNoticeDlg(QWidget* parent, const QString& downloadAddress, const QString& linkText);

    CRichEditBox* LinkBox() const { return m_linkBox; }

private:
    void AddButtons(const DialogUnits& units);
    void AddMessage(const DialogUnits& units);
    void PlaceLinkBox(const DialogUnits& units, const QString& linkText);
    void Launch(const QString& address);

    QString m_downloadAddress;
    CRichEditBox* m_linkBox;
};

// Shows the update notice over `parent` until the user answers. Returns true when the user
// chose to download (the dialog ended with OK).
bool ShowUpdateNotice(QWidget* parent, const QString& downloadAddress, const QString& linkText);
