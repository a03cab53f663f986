#pragma once

#include "registry/SettingDefinition.h"

#include <QMdiSubWindow>

#include <optional>

class CHeaderListView;
class QMdiArea;

// The child window of a header list. It opens where the setting named at its making says, if
// that holds "left top right bottom", and writes its place back there when it closes.
class CHeaderListFrame : public QMdiSubWindow {
public:
    // `placement`: the setting that keeps the window's place; none keeps no place.
    explicit CHeaderListFrame(std::optional<registry::Setting> placement);
    ~CHeaderListFrame() override;

    // Parses "left top right bottom" into a rectangle; false unless there are four numbers.
    static bool ParsePlacement(const std::string& text, QRect& rect);

protected:
    // Shows `view` as the window's client (the window owns it).
    void SetListView(CHeaderListView* view);
    // Sizes the window to show every row and column, within the room of `area`, at its top
    // left corner. Call once the window is shown in the area.
    void FitInto(QMdiArea* area);
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void NoteNormalGeometry();
    void RestorePlacement();
    void SavePlacement() const;

    std::optional<registry::Setting> m_placement;
    CHeaderListView* m_view = nullptr;
    QRect m_normalGeometry; // the place while neither maximized nor minimized
};
