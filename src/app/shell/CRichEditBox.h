#pragma once

#include <QTextBrowser>

#include <memory>

class QMenu;

// A read-only box of text in which web addresses are links. A press of the left mouse button
// on a link reports the link's address; the box never follows links itself. Once clicked into,
// the box keeps the keys for itself, so Enter and Escape do not end the dialog it sits in. Its
// context menu offers Cut, Copy and Paste as an editable box would; being read-only, only Copy
// acts.
class CRichEditBox : public QTextBrowser {
    Q_OBJECT

public:
    explicit CRichEditBox(QWidget* parent = nullptr);

    // Replaces the text with `text` in centred paragraphs, its web addresses made links
    // (FindWebAddresses).
    void SetLinkedText(const QString& text);

    // The context menu for the box as it is now: "Cu&t", "&Copy" and "&Paste". Copy is enabled
    // while text is selected; Cut and Paste while the clipboard holds something the box could
    // paste. The caller owns the menu.
    std::unique_ptr<QMenu> CreateContextMenu(QWidget* parent);

signals:
    // A link was clicked (or chosen with the keyboard); `address` is the link's target.
    void LinkClicked(const QString& address);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool CanPaste() const;
};
