// A view of play sequencing that shows nothing and declines every offer: for
// sessions without a main window (tests of the commands and menus).
#pragma once

#include "app/core/sequencer_view.h"

namespace sv::app {

class QuietSequencerView : public SequencerView {
  public:
    void showTitles(const std::string&, const std::string&) override {}
    void setSeekMaximum(int32_t) override {}
    void setSeekEnabled(bool) override {}
    void showStreamTitle(const std::string&) override {}
    void showInformation(const std::string&) override {}
    void showError(const std::string&) override {}
    int32_t chooseDiscOpenFlags(const std::string&) override { return -1; }
};

}  // namespace sv::app
