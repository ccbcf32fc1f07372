// Custom controls on a plain form, drawn with the pictures of the staged
// resource archive (the build packs it), or with none for the cases that
// test running without it. Events are recorded in order as text.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace sv::controls::test {

class Controls : public testing::Test {
  protected:
    Controls();
    ~Controls() override;

    // The staged archive, and a path where no archive is.
    static std::string stagedArchive();
    void useNoArchive();

    // A shown top-level form the controls are put on.
    QWidget& form() { return *form_; }
    void showForm();

    std::vector<std::string> events;
    // A handler that records `name`, for any sender type.
    template <typename Sender>
    auto record(std::string name) {
        return [this, name](Sender&) { events.push_back(name); };
    }

  private:
    std::unique_ptr<QWidget> form_;
};

// The control's picture as painted now.
QImage shotOf(QWidget& widget);

}  // namespace sv::controls::test
