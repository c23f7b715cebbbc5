/*
 * Stores pixmaps scaled to one common size, draws them with effects computed at each draw, and
 * reports changes to subscribed links. List and link point at each other without owning: a dying
 * link removes itself from the list, and a dying list clears the link's sender before telling it.
 * Both sides must therefore be updated together when a subscription starts or ends.
 */
#include "control/image_list.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace gozinto {

namespace {

QImage ApplyEffect(const QPixmap& pixmap, int32_t effect) {
  // This format is not premultiplied, so colour channels can change independently of alpha. For
  // example, opaque (200, 100, 50) has grey 126: disabled gives 126 in each channel with alpha
  // 127, highlighted (227, 177, 152), shadowed (100, 50, 25), and one-bit black, as 126 is below
  // 128.
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      const int gray = qGray(c);
      switch (effect) {
        case ieDisabled:
          line[x] = qRgba(gray, gray, gray, qAlpha(c) / 2);
          break;
        case ieHighlighted:
          line[x] = qRgba((qRed(c) + 255) / 2, (qGreen(c) + 255) / 2, (qBlue(c) + 255) / 2, qAlpha(c));
          break;
        case ieShadowed:
          line[x] = qRgba(qRed(c) / 2, qGreen(c) / 2, qBlue(c) / 2, qAlpha(c));
          break;
        case ieOneBit:
          line[x] = gray < 128 ? qRgba(0, 0, 0, qAlpha(c)) : qRgba(255, 255, 255, qAlpha(c));
          break;
        default:
          break;
      }
    }
  }
  return image;
}

}  // namespace

TImageChangeLink::TImageChangeLink(std::function<void()> onChange, std::function<void()> onListDestroyed)
    : onChange_(std::move(onChange)), onListDestroyed_(std::move(onListDestroyed)) {}

TImageChangeLink::~TImageChangeLink() {
  if (sender_) sender_->UnregisterChanges(this);
}

TLvlGraphImageList::TLvlGraphImageList(int width, int height, QObject* parent)
    : QObject(parent), width_(width), height_(height) {}

TLvlGraphImageList::~TLvlGraphImageList() {
  // Links may unregister themselves from their callbacks: work on a copy.
  const std::vector<TImageChangeLink*> links = links_;
  links_.clear();
  for (TImageChangeLink* link : links) {
    // Cleared before the callback, so a link destroyed or registered elsewhere from inside it no
    // longer reaches back into this dying list.
    link->sender_ = nullptr;
    if (link->onListDestroyed_) link->onListDestroyed_();
  }
}

QPixmap TLvlGraphImageList::Scaled(const QPixmap& pixmap) const {
  if (pixmap.width() == width_ && pixmap.height() == height_) return pixmap;
  // The aspect ratio is given up so that every stored image fills the full cell.
  return pixmap.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TLvlGraphImageList::Add(const QPixmap& pixmap) {
  images_.push_back(Scaled(pixmap));
  Changed();
  return Count() - 1;
}

void TLvlGraphImageList::Replace(int index, const QPixmap& pixmap) {
  if (index < 0 || index >= Count()) return;
  images_[index] = Scaled(pixmap);
  Changed();
}

void TLvlGraphImageList::Clear() {
  // Overlay mappings stay and apply again to images added later.
  images_.clear();
  Changed();
}

void TLvlGraphImageList::SetOverlay(uint8_t overlay, int imageIndex) {
  // The index is not checked here; Draw skips it while no such image exists.
  overlays_[overlay] = imageIndex;
  Changed();
}

void TLvlGraphImageList::Draw(QPainter& painter, int x, int y, int index, int32_t effect) const {
  if (index < 0 || index >= Count()) return;
  // The normal case draws the stored pixmap directly and avoids a per-pixel conversion.
  if (effect == ieNormal)
    painter.drawPixmap(x, y, images_[index]);
  else
    painter.drawImage(x, y, ApplyEffect(images_[index], effect));
}

void TLvlGraphImageList::DrawOverlay(QPainter& painter, int x, int y, int index, uint8_t overlay,
                                     int32_t effect) const {
  Draw(painter, x, y, index, effect);
  auto mapped = overlays_.find(overlay);
  // With no entry, overlay 3 draws image 3; after SetOverlay(3, 7) it draws image 7.
  Draw(painter, x, y, mapped != overlays_.end() ? mapped->second : overlay, effect);
}

void TLvlGraphImageList::RegisterChanges(TImageChangeLink* link) {
  // A second entry for the same link would run its callback twice per change.
  if (link->sender_ == this) return;
  if (link->sender_) link->sender_->UnregisterChanges(link);
  links_.push_back(link);
  link->sender_ = this;
}

void TLvlGraphImageList::UnregisterChanges(TImageChangeLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  // A link registered with another list keeps its sender.
  if (link->sender_ == this) link->sender_ = nullptr;
}

void TLvlGraphImageList::Changed() {
  // Iterating over a copy lets a callback register or unregister links without invalidating the
  // loop; a link added meanwhile first hears of the next change.
  const std::vector<TImageChangeLink*> links = links_;
  for (TImageChangeLink* link : links)
    if (link->onChange_) link->onChange_();
}

}  // namespace gozinto
