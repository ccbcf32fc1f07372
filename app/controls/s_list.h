// TSList: the item list that fills every pop-up menu, and a plain list
// elsewhere. It owns its TItemRec items, paints them into an off-screen
// picture (which a menu may blend with its background effect before the
// picture reaches the screen), scrolls by strips, hot tracking and the
// middle button on a 30 ms timer, chooses items by click, double click,
// submenu gesture or keys, and drags items out with the "PrivateData" record.
//
// Invariants: -1 <= Index < Count and 0 <= TopItem <= max(0, Count - v)
// whenever no update is open; nothing is painted while one is.
#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/controls/image_list.h"
#include "app/controls/item_rec.h"
#include "app/controls/s_list_geometry.h"

namespace sv::controls {

class TSDropFileSource;
class TSDropFileTarget;

class TSList : public QWidget {
    Q_OBJECT
  public:
    // Lets a menu combine the list's finished picture with its background
    // effect just before it is copied to the screen.
    using ComposePicture = std::function<void(QImage& picture)>;
    using SelectEvent = std::function<void(TSList& list, TItemRec* item)>;

    explicit TSList(QWidget* parent = nullptr);
    ~TSList() override;

    // Items.
    void AddItem(std::unique_ptr<TItemRec> item);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TItemRec* Item(int index) const;

    // Highlight, current item and scrolling.
    int Index() const { return index_; }
    void SetIndex(int index);
    int Cur() const { return cur_; }
    void SetCur(int index);
    int TopItem() const { return topItem_; }
    void CenterItem(int index);
    int VisibleCount() const { return listGeometry().visibleCount(); }

    QRect ItemRect(int index) const;
    int ItemAtPos(int x, int y) const;
    void RefreshItem(int index);
    void RefreshAll();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    bool scrollStripsShown() const { return !listGeometry().allFit(); }
    // Where the rows, bars and strips lie at the list's present size.
    SListGeometry listGeometry() const;

    // Bars, options and look.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    QString Status() const { return status_; }
    void SetStatus(const QString& text);
    int itemHeight() const { return itemHeight_; }
    bool Checks = false;
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool on);
    bool hideNumbers = false;
    const TImageList* Images = nullptr;  // not owned
    int rightColumnWidth = 0;            // the widest right text; 0 = none

    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { setColour(color_, color); }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { setColour(fontColor_, color); }
    QColor SelColor() const { return selColor_; }
    void SetSelColor(const QColor& color) { setColour(selColor_, color); }
    QColor SelTextColor() const { return selTextColor_; }
    void SetSelTextColor(const QColor& color) { setColour(selTextColor_, color); }
    QColor FrameColor() const { return frameColor_; }
    void SetFrameColor(const QColor& color) { setColour(frameColor_, color); }
    // These two follow the font colour until set.
    QColor SelFrameColor() const { return selFrameColor_.isValid() ? selFrameColor_ : fontColor_; }
    void SetSelFrameColor(const QColor& color) { setColour(selFrameColor_, color); }
    QColor CurColor() const { return curColor_.isValid() ? curColor_ : fontColor_; }
    void SetCurColor(const QColor& color) { setColour(curColor_, color); }

    // Choosing and dragging.
    void ItemClick(int index, bool gesture);
    void RegisterDragDrop();
    TSDropFileSource* dragSource() const { return dragSource_.get(); }
    // The item painted alone, as the drag shows it.
    QPixmap itemPicture(int index);
    // The step the scroll timer moves TopItem by on each tick (0 = stopped).
    int scrollStep() const { return scrollTimer_.isActive() ? scrollStep_ : 0; }

    ItemEvent OnClick;
    SelectEvent OnSelect;
    GetFileEvent OnGetFile;
    ComposePicture OnComposePicture;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setColour(QColor& field, const QColor& value);
    int barHeight(const QString& text) const;
    void clampTopItem();
    void scrollBy(int step);
    void startScrolling(int step);
    void stopScrolling();
    void middleButtonScroll(int y);
    void moveIndexBy(int delta);
    bool isSubmenuGesture(int index, QPoint point) const;
    void dragOut(int index);
    void repaintPicture();
    void paintItem(QPainter& painter, int index, const QRect& rect);
    void paintBar(QPainter& painter, const QRect& rect, const QString& text);
    void paintStrip(QPainter& painter, const QRect& rect, bool up, bool pressed);

    std::vector<std::unique_ptr<TItemRec>> items_;
    int index_ = -1;
    int cur_ = -1;
    int topItem_ = 0;
    int itemHeight_ = 18;
    int updateCount_ = 0;
    QString caption_, status_;
    int captionHeight_ = 0, statusHeight_ = 0;
    bool hotTrack_ = false;

    QColor color_{Qt::white};
    QColor fontColor_{Qt::black};
    QColor selColor_, selTextColor_;
    QColor frameColor_{Qt::black};
    QColor selFrameColor_, curColor_;

    QImage picture_;  // the last finished picture, shown while an update is open

    QTimer scrollTimer_;
    int scrollStep_ = 0;
    enum class Scrolling { None, Strip, HotTrack, Middle } scrolling_ = Scrolling::None;

    // The press being followed: where, with which button, on which item,
    // whether its release may still choose (a drag takes that away) and
    // whether the owner was already asked for a file to drag.
    QPoint pressPoint_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    int pressItem_ = -1;
    bool pressMayChoose_ = false;
    bool dragAsked_ = false;
    bool doubleClicked_ = false;

    std::unique_ptr<TSDropFileSource> dragSource_;
    TSDropFileTarget* dropTarget_ = nullptr;  // owned by this widget as a QObject child
};

}  // namespace sv::controls
