// TLocWindow: the base of every window that shows translatable texts. On its
// first show a window is translated from its ".lng" file (lang/<language>/
// windows/<class name without its first letter>.lng) through retranslate(),
// which a window overrides to translate what it builds itself.
//
// Translation by object name: the window's title (key: the window's name);
// for each named child in creation order its caption (key: its name), its
// tool tip (key: name + ".Hint"), a combo box's items and the "caption|rest"
// entries of a control that offers them (key: name + "[i]"). Only texts with
// a letter are looked up; a missing key is appended to the file at once so
// translators find it. The file is read read-only and appended to on its
// own, so a read-only installation still translates; a missing file leaves
// the window as it is.
//
// What counts as a caption: the text of a label or button, the title of a
// group box, and the property "caption" of any control that has one.
// A control with "caption|rest" entries offers them as the QStringList
// property "entries"; one with a slot "relayout()" is asked to lay itself
// out again once its caption is translated. A control whose texts the
// program writes itself (a title or time label) sets the property
// "localizable" to false and is left out.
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

    // The window's ".lng" file in the front end's current language; empty
    // until a language is chosen.
    std::string languageFile() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool translated_ = false;
};

// Translates `form` and its named children from the ".lng" file at `path`
// (in `language`, for a file that is not UTF-8). Returns false when the file
// cannot be read; the form then keeps its texts.
bool translateWindow(QWidget& form, const std::string& path, const std::string& language);

}  // namespace sv::controls
