// TMyPager: the page tabs down a window's pager strip. Each entry is
// caption + "|" + the object name of the page it shows (a widget of the same
// window); choosing a tab shows its page and hides the other entries' pages.
// Tabs stand one below the other from the top, their captions written
// upwards; the chosen one is lit. GUI thread only.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

namespace sv::controls {

class TMyPager : public QWidget {
    Q_OBJECT
    // Window translation replaces the captions of the entries by name.
    Q_PROPERTY(QStringList entries READ entries WRITE setEntries)
  public:
    explicit TMyPager(QWidget* parent = nullptr);

    // Replaces the entries; the first tab is chosen (none without entries),
    // unless only the captions changed (a translation): the choice stays.
    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    QString caption(int index) const;
    QString pageName(int index) const;

    int activeIndex() const { return active_; }
    // Chooses a tab: shows its page, hides the others, then OnChange. An
    // index outside the tabs, or the chosen one, does nothing.
    void setActiveIndex(int index);

    QRect tabRect(int index) const;
    int tabAt(QPoint point) const;  // -1 outside every tab

    std::function<void(TMyPager&, int index)> OnChange;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void showActivePage();

    QStringList entries_;
    int active_ = -1;
    int hot_ = -1;
};

}  // namespace sv::controls
