// Window translation. Rules kept here:
// - The ".lng" file is read once, read-only; missing keys are appended in one
//   write after the pass, through a separate descriptor opened for appending,
//   and a failure to append changes nothing the user sees.
// - A file that is not UTF-8 stays in its code page: additions are appended
//   in it, and one that does not fit is left out.
// - A text without a letter (time placeholders) is never looked up or added.
#include "app/controls/loc_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>
#include <string_view>
#include <vector>

#include "app/core/localize.h"
#include "platform/atomic_file.h"
#include "platform/language_text.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace sv::controls {

namespace {

// Upper bound on the bytes read from a ".lng" file, passed to readRegularFile: 4 << 20 is
// 4,194,304 bytes.
constexpr size_t kMaxLanguageFileBytes = 4u << 20;

// Time placeholders such as "00:00" have no letter, so this check keeps them from being looked up
// or recorded.
bool hasLetter(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return true;
    return false;
}

// One pass over a ".lng" file: answers from the file and collects the keys
// it lacks.
class WindowTranslation {
  public:
    // The language is kept so that appendAdditions can encode new lines in the language's legacy
    // charset when the parsed file was not UTF-8.
    WindowTranslation(LanguageText text, std::string language)
        : text_(std::move(text)), language_(std::move(language)) {}

    // The translation of `key`, or nothing; a missing key of a text with a
    // letter is recorded for appending.
    std::optional<QString> lookup(const QString& key, const QString& defaultText) {
        // An unnamed widget has no key. A text without a letter is neither looked up nor recorded,
        // and nothing is returned, so the caller leaves the widget's text as it is.
        if (key.isEmpty() || !hasLetter(defaultText)) return std::nullopt;
        const std::string keyBytes = key.toStdString();
        if (auto found = text_.find(keyBytes)) return QString::fromStdString(*found);
        const std::string defaultBytes = defaultText.toStdString();
        // The default text is added to text_ as well as queued in additions_. Returning nothing
        // still leaves the widget showing its untranslated text.
        if (canRecordEntry(keyBytes, defaultBytes)) {
            text_.add(keyBytes, defaultBytes);
            additions_.push_back({keyBytes, defaultBytes});
        }
        return std::nullopt;
    }

    // Builds all missing entries into one buffer, one "key=text\r\n" line each, and appends it
    // once. With nothing recorded, the file is not opened. For a legacy file, a line that fromUtf8
    // cannot convert is dropped; the other lines are still written.
    void appendAdditions(const std::string& path) const {
        if (additions_.empty()) return;
        std::string lines;
        for (const LanguageEntry& entry : additions_) {
            std::string line = entry.key + "=" + entry.text + "\r\n";
            if (text_.wasLegacy()) {
                auto encoded = fromUtf8(line, legacyCharsetOf(language_));
                if (!encoded) continue;
                line = std::move(*encoded);
            }
            lines += line;
        }
        appendToFile(path, lines);
    }

  private:
    // The file is opened on its own with O_APPEND, so every write lands at the end. A failed open,
    // read or write returns without a sign to the caller.
    static void appendToFile(const std::string& path, std::string bytes) {
        const UniqueFd file(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
        if (!file.valid()) return;
        // A last line without its ending gets one first.
        const off_t size = ::lseek(file.get(), 0, SEEK_END);
        char last = '\n';
        // An empty file keeps last as '\n', so no line break is put in front. A file ending in
        // "B=Bee" receives "\r\nC=Cee\r\n" rather than "B=BeeC=Cee".
        if (size > 0 && ::pread(file.get(), &last, 1, size - 1) != 1) return;
        if (last != '\n' && last != '\r') bytes.insert(0, "\r\n");
        size_t written = 0;
        // write may accept fewer bytes than asked, so the loop continues from where it stopped; a
        // result of 0 or less ends it.
        while (written < bytes.size()) {
            const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
            if (n <= 0) return;
            written += static_cast<size_t>(n);
        }
    }

    LanguageText text_;
    std::string language_;
    // The entries missing from the file, in the order they were first met during the pass.
    std::vector<LanguageEntry> additions_;
};

// Only the first matching kind is translated: the "caption" property, then QLabel, then button,
// then group box. The key is the widget's object name.
void translateCaption(QWidget& widget, WindowTranslation& translation) {
    const QString name = widget.objectName();
    const auto apply = [&](const QString& current, auto&& set) {
        if (auto text = translation.lookup(name, current)) {
            set(*text);
            if (widget.metaObject()->indexOfMethod("relayout()") >= 0)
                QMetaObject::invokeMethod(&widget, "relayout");
        }
    };
    // A QWidget subclass that declares a "caption" property is handled here even when it is also a
    // label or button.
    if (widget.property("caption").isValid()) {
        apply(widget.property("caption").toString(),
              [&](const QString& text) { widget.setProperty("caption", text); });
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        apply(label->text(), [&](const QString& text) { label->setText(text); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        apply(button->text(), [&](const QString& text) { button->setText(text); });
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        apply(group->title(), [&](const QString& text) { group->setTitle(text); });
    }
}

void translateItems(QWidget& widget, WindowTranslation& translation) {
    const QString name = widget.objectName();
    const auto itemKey = [&](int i) { return name + "[" + QString::number(i) + "]"; };
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        // The current index is saved and restored, so the selection stays on the same item after
        // the item texts change.
        const int selected = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i)
            if (auto text = translation.lookup(itemKey(i), combo->itemText(i)))
                combo->setItemText(i, *text);
        combo->setCurrentIndex(selected);
        return;
    }
    const QVariant entries = widget.property("entries");
    // An "entries" property that is missing or is not a QStringList is left alone.
    if (!entries.isValid() || entries.typeId() != QMetaType::QStringList) return;
    QStringList list = entries.toStringList();
    bool changed = false;
    for (int i = 0; i < list.size(); ++i) {
        // Only the part before the first '|' is translated. "Fast|2" with the translation
        // "Schnell" becomes "Schnell|2", and an entry without a bar is replaced whole.
        const qsizetype bar = list[i].indexOf('|');
        const QString caption = bar < 0 ? list[i] : list[i].left(bar);
        if (auto text = translation.lookup(itemKey(i), caption)) {
            list[i] = bar < 0 ? *text : *text + list[i].mid(bar);
            changed = true;
        }
    }
    // The property is written back only when at least one entry was translated.
    if (changed) widget.setProperty("entries", list);
}

}  // namespace

// Order: read and parse the file, translate the title, then every descendant (findChildren
// searches recursively), then append the missing keys once. The result is false only when the read
// fails; a failed append still returns true.
bool translateWindow(QWidget& form, const std::string& path, const std::string& language) {
    const auto bytes = readRegularFile(path, kMaxLanguageFileBytes);
    if (!bytes) return false;
    WindowTranslation translation(LanguageText::parse(*bytes, language), language);
    if (auto title = translation.lookup(form.objectName(), form.windowTitle()))
        form.setWindowTitle(*title);
    for (QWidget* child : form.findChildren<QWidget*>()) {
        const QVariant localizable = child->property("localizable");
        // A child without a "localizable" property counts as localizable.
        if (child->objectName().isEmpty() || (localizable.isValid() && !localizable.toBool()))
            continue;
        translateCaption(*child, translation);
        // An empty tool tip has no letter, so no ".Hint" key is looked up or added for it.
        if (auto hint = translation.lookup(child->objectName() + ".Hint", child->toolTip()))
            child->setToolTip(*hint);
        translateItems(*child, translation);
    }
    translation.appendAdditions(path);
    return true;
}

TLocWindow::TLocWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TLocWindow::retranslate(const std::string& languageFile) {
    translateWindow(*this, languageFile, app::frontEndLanguage().language());
}

std::string TLocWindow::className() const {
    // "sv::controls::TEqWnd" gives "TEqWnd"; a name without "::" is returned whole.
    const std::string_view full = metaObject()->className();
    const size_t colons = full.rfind("::");
    return std::string(colons == std::string_view::npos ? full : full.substr(colons + 2));
}

std::string TLocWindow::languageFile() const {
    const sv::LanguageUnit& unit = app::frontEndLanguage();
    const std::string folder = unit.folder();
    const std::string name = className();
    // Folder "lang", language "English" and class "TEqWnd" give "lang/English/windows/EqWnd.lng".
    // An empty folder, or a class name shorter than 2 characters, gives an empty path, and
    // showEvent then skips translation.
    if (folder.empty() || name.size() < 2) return {};
    return folder + "/" + unit.language() + "/windows/" + name.substr(1) + ".lng";
}

void TLocWindow::showEvent(QShowEvent* event) {
    if (!translated_) {
        // The flag is set before translating, so only the first show tries, even when the file is
        // missing or cannot be read.
        translated_ = true;
        const std::string file = languageFile();
        if (!file.empty()) retranslate(file);
    }
    QWidget::showEvent(event);
}

}  // namespace sv::controls
