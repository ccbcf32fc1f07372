// TLocWindow: the base of every window that shows translatable texts. Once a
// window has built its children it is translated from its language file
// through retranslate(), which a window overrides to translate what it
// builds itself. The language files come with localisation; until then the
// hook does nothing.
#pragma once

#include <QWidget>
#include <string>

namespace sv::controls {

class TLocWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TLocWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Applies the window's ".lng" file at `languageFile` to it and its
    // children.
    virtual void retranslate(const std::string& languageFile);

    // The class name without its namespace ("TEqWnd"): the name of the
    // window's language section and of its saved position.
    std::string className() const;
};

}  // namespace sv::controls
