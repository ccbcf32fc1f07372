// The playlist editors a drag may name. An editor registers itself under an
// id it puts into its drag block; the main window looks a dropped block's id
// up here, so a block from another program names no object unless an editor
// of this process holds that id. Ids are never reused while the process
// runs. GUI thread only.
#pragma once

#include <cstdint>
#include <map>

namespace sv::app {

// What a drop onto the main window asks of the editor the lines came from.
class DraggedLinesSource {
  public:
    // Whether `line` of the editor's list can be played (a drag of it is
    // refused otherwise).
    virtual bool isLinePlayable(int32_t line) const = 0;
    // The editor's playlist becomes the current one and `line` is selected.
    virtual void playLine(int32_t line) = 0;

  protected:
    ~DraggedLinesSource() = default;
};

class EditorRegistry {
  public:
    static EditorRegistry& instance();

    // A new id (never 0) for `editor`, valid until unregistered.
    int32_t registerEditor(DraggedLinesSource& editor);
    void unregisterEditor(int32_t id);
    // The editor holding `id`, or null.
    DraggedLinesSource* find(int32_t id) const;

    // A random number drawn once per process that editors put in their drag
    // blocks in place of a list handle; a block without it came from another
    // process (or was made up) and names none of our editors.
    int32_t listToken() const { return listToken_; }

  private:
    EditorRegistry();

    std::map<int32_t, DraggedLinesSource*> editors_;
    int32_t lastId_ = 0;
    int32_t listToken_;
};

// An editor's registration for as long as it lives.
class EditorRegistration {
  public:
    explicit EditorRegistration(DraggedLinesSource& editor)
        : id_(EditorRegistry::instance().registerEditor(editor)) {}
    ~EditorRegistration() { EditorRegistry::instance().unregisterEditor(id_); }
    EditorRegistration(const EditorRegistration&) = delete;
    EditorRegistration& operator=(const EditorRegistration&) = delete;

    int32_t id() const { return id_; }

  private:
    int32_t id_;
};

}  // namespace sv::app
