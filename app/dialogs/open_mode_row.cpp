#include "app/dialogs/open_mode_row.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <array>

#include "app/controls/menu_button.h"
#include "app/core/localize.h"

namespace sv::dialogs {

namespace {

// In the order of their indices; our own texts, so they may go through
// the menu text language.
constexpr std::array<const char*, TOpenModeRow::kModeCount> kModeTexts = {
    "OpenNew###Put to new playlist",
    "OpenReplace###Replace current playlist",
    "OpenAdd###Add to current playlist",
    "OpenAddPlay###Add to current playlist and play",
};

// Room for the button picture's caps around the caption.
constexpr int kButtonPadding = 28;
constexpr int kButtonHeight = 22;

}  // namespace

TOpenModeRow::TOpenModeRow(QWidget& parent)
    : QObject(&parent),
      label_(new QLabel(QString::fromStdString(app::localize("OpenMode###Open mode:")), &parent)),
      button_(new controls::TMenuButton(&parent)) {
    label_->setObjectName(QStringLiteral("openModeLabel"));
    button_->setObjectName(QStringLiteral("openModeButton"));
    label_->setBuddy(button_);
    button_->Alignment = QStringLiteral("lT");
    // Wide enough for the longest mode, so the button keeps its size.
    int widest = 0;
    const QFontMetrics metrics(button_->font());
    for (int mode = 0; mode < kModeCount; ++mode)
        widest = std::max(widest, metrics.horizontalAdvance(modeText(mode)));
    button_->setFixedSize(widest + kButtonPadding, kButtonHeight);
    button_->setCaption(modeText(mode_));
    button_->OnClick = [this](controls::TMyButton&) { fillMenu(); };
    button_->OnCommand = [this](controls::TMenuButton&, const QString& command, const QString&) {
        bool number = false;
        const int chosen = command.toInt(&number);
        if (number) setMode(chosen);
    };
}

QString TOpenModeRow::modeText(int mode) {
    if (mode < 0 || mode >= kModeCount) return {};
    return QString::fromStdString(app::localize(kModeTexts[size_t(mode)]));
}

void TOpenModeRow::setMode(int mode) {
    if (mode < 0 || mode >= kModeCount) return;
    mode_ = mode;
    button_->setCaption(modeText(mode));
}

void TOpenModeRow::fillMenu() {
    // Rebuilt at each press, so the check follows the current mode.
    button_->Items.clear();
    for (int mode = 0; mode < kModeCount; ++mode) {
        const QString check = mode == mode_ ? QStringLiteral("*") : QString();
        button_->Items.push_back(QString::fromLatin1(kModeTexts[size_t(mode)]) + QLatin1Char('|') +
                                 check + QString::number(mode));
    }
}

void TOpenModeRow::placeIn(QGridLayout& grid, int row) {
    grid.addWidget(label_, row, 0);
    grid.addWidget(button_, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace sv::dialogs
