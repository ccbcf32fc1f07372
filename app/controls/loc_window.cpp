#include "app/controls/loc_window.h"

#include <string_view>

namespace sv::controls {

TLocWindow::TLocWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TLocWindow::retranslate(const std::string& /*languageFile*/) {}

std::string TLocWindow::className() const {
    const std::string_view full = metaObject()->className();
    const size_t colons = full.rfind("::");
    return std::string(colons == std::string_view::npos ? full : full.substr(colons + 2));
}

}  // namespace sv::controls
