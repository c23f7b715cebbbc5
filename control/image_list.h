#pragma once
/// @file
/// TLvlGraphImageList, the node images a control draws, and TImageChangeLink, its change
/// subscription.

#include <QObject>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace gozinto {

class TLvlGraphImageList;

/// Image drawing effects, the values of a node's ImageEffect.
enum TImageEffect : int32_t {
  ieNormal,       ///< The image as it is.
  ieDisabled,     ///< Grey, half transparent.
  ieHighlighted,  ///< Halfway to white.
  ieShadowed,     ///< Half as bright.
  ieOneBit        ///< Black or white by brightness.
};

/// A subscription to the changes of one image list at a time
/// (TLvlGraphImageList::RegisterChanges). Unsubscribes itself when destroyed.
class TImageChangeLink {
public:
  /// `onChange` runs after every change of the list; `onListDestroyed` when the list is
  /// destroyed while the link is registered (the link is then unregistered).
  explicit TImageChangeLink(std::function<void()> onChange, std::function<void()> onListDestroyed = {});
  ~TImageChangeLink();
  TImageChangeLink(const TImageChangeLink&) = delete;
  TImageChangeLink& operator=(const TImageChangeLink&) = delete;

  /// The list the link is registered with; null when none.
  TLvlGraphImageList* Sender() const { return sender_; }

private:
  friend class TLvlGraphImageList;
  std::function<void()> onChange_;
  std::function<void()> onListDestroyed_;
  TLvlGraphImageList* sender_ = nullptr;
};

/// A list of equally sized images for the nodes (TCustomLvlGraphControl::SetImages), with
/// the drawing effects and overlays the control uses. Every change notifies the registered
/// links: a control repaints, and forgets a list that is destroyed while it uses it. The
/// control does not own the list.
class TLvlGraphImageList : public QObject {
  Q_OBJECT
public:
  /// An empty list of images of `width` x `height` pixels.
  TLvlGraphImageList(int width, int height, QObject* parent = nullptr);
  /// Tells every registered link that the list is gone.
  ~TLvlGraphImageList() override;

  /// The number of images.
  int Count() const { return static_cast<int>(images_.size()); }
  /// @{
  /// The size every image is drawn with.
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// @}

  /// Appends an image, scaled to the list's size; returns its index.
  int Add(const QPixmap& pixmap);
  /// Replaces image `index`, scaled to the list's size; an index outside the list does
  /// nothing.
  void Replace(int index, const QPixmap& pixmap);
  /// Removes every image.
  void Clear();
  /// Overlay number -> the image drawn on top; without an entry the number is an image index.
  void SetOverlay(uint8_t overlay, int imageIndex);

  /// Draws image `index` with its top left corner at (x, y) with a TImageEffect; an index
  /// outside the list draws nothing.
  void Draw(QPainter& painter, int x, int y, int index, int32_t effect) const;
  /// Draw, then the image `overlay` stands for on top, with the same effect.
  void DrawOverlay(QPainter& painter, int x, int y, int index, uint8_t overlay, int32_t effect) const;

  /// Subscribes `link` to this list's changes (unsubscribing it from another list first).
  void RegisterChanges(TImageChangeLink* link);
  /// Ends the subscription of `link`; a link that is not registered stays as it is.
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
