#pragma once
// A list of equally sized images for the nodes, with the drawing effects and overlays the
// control uses, and change notification through links (the control repaints on a change and
// forgets a list that is destroyed while it uses it).

#include <QObject>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace gozinto {

class TLvlGraphImageList;

// Image drawing effects, the values of a node's ImageEffect.
enum TImageEffect : int32_t { ieNormal, ieDisabled, ieHighlighted, ieShadowed, ieOneBit };

class TImageChangeLink {
public:
  explicit TImageChangeLink(std::function<void()> onChange, std::function<void()> onListDestroyed = {});
  ~TImageChangeLink();
  TImageChangeLink(const TImageChangeLink&) = delete;
  TImageChangeLink& operator=(const TImageChangeLink&) = delete;

  TLvlGraphImageList* Sender() const { return sender_; }

private:
  friend class TLvlGraphImageList;
  std::function<void()> onChange_;
  std::function<void()> onListDestroyed_;
  TLvlGraphImageList* sender_ = nullptr;
};

class TLvlGraphImageList : public QObject {
  Q_OBJECT
public:
  TLvlGraphImageList(int width, int height, QObject* parent = nullptr);
  ~TLvlGraphImageList() override;

  int Count() const { return static_cast<int>(images_.size()); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Images are scaled to the list's size. Every change notifies the links.
  int Add(const QPixmap& pixmap);
  void Replace(int index, const QPixmap& pixmap);
  void Clear();
  // Overlay number -> the image drawn on top; without an entry the number is an image index.
  void SetOverlay(uint8_t overlay, int imageIndex);

  void Draw(QPainter& painter, int x, int y, int index, int32_t effect) const;
  void DrawOverlay(QPainter& painter, int x, int y, int index, uint8_t overlay, int32_t effect) const;

  void RegisterChanges(TImageChangeLink* link);
  void UnregisterChanges(TImageChangeLink* link);

private:
  void Changed();
  QPixmap Scaled(const QPixmap& pixmap) const;

  int width_;
  int height_;
  std::vector<QPixmap> images_;
  std::map<uint8_t, int> overlays_;
  std::vector<TImageChangeLink*> links_;
};

}  // namespace gozinto
