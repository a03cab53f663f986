#pragma once

#include <QProxyStyle>

// The desktop's style with the program's few differences: dialog buttons carry their text
// only, as they do in the program everywhere else.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
