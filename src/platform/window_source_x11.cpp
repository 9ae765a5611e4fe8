#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "platform/qt_xcb.h"
#include "platform/window_source.h"

namespace {

bool CompositeAvailable(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(connection, &xcb_composite_id);
  if (extension == nullptr || !extension->present) return false;
  // Naming a window's pixmap came with version 0.2.
  XcbReply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
      connection, xcb_composite_query_version(connection, 0, 2), nullptr));
  return version && (version->major_version > 0 || version->minor_version >= 2);
}

// A window's place on the root window, its border included: the pixmap a redirected window is
// named by covers the border too.
struct Placement {
  QRect outer;
  int border = 0;
  bool viewable = false;
  bool exists = false;  // false once the window is destroyed
};

// Requests sent together and collected together, so a whole list costs one round trip.
std::vector<Placement> Placements(xcb_connection_t* connection, xcb_window_t root,
                                  const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_window_attributes_cookie_t> attributes;
  std::vector<xcb_get_geometry_cookie_t> geometries;
  std::vector<xcb_translate_coordinates_cookie_t> origins;
  for (xcb_window_t window : windows) {
    attributes.push_back(xcb_get_window_attributes(connection, window));
    geometries.push_back(xcb_get_geometry(connection, window));
    origins.push_back(xcb_translate_coordinates(connection, window, root, 0, 0));
  }
  std::vector<Placement> placements(windows.size());
  for (size_t i = 0; i < windows.size(); ++i) {
    XcbReply<xcb_get_window_attributes_reply_t> attribute(
        xcb_get_window_attributes_reply(connection, attributes[i], nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometries[i], nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, origins[i], nullptr));
    if (!attribute || !geometry || !origin) continue;
    placements[i].exists = true;
    const int border = geometry->border_width;
    placements[i].border = border;
    placements[i].outer = QRect(origin->dst_x - border, origin->dst_y - border,
                                geometry->width + 2 * border, geometry->height + 2 * border);
    placements[i].viewable = attribute->map_state == XCB_MAP_STATE_VIEWABLE &&
                             attribute->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
  }
  return placements;
}

// The child of the root that holds `window`: itself, or the frame a window manager put it in.
xcb_window_t TopLevelOf(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  for (xcb_window_t current = window;;) {
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr));
    if (!tree) return XCB_WINDOW_NONE;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) return current;
    current = tree->parent;
  }
}

std::set<xcb_window_t> OwnTopLevels(xcb_connection_t* connection, xcb_window_t root) {
  std::set<xcb_window_t> own;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // Only windows that exist on the display; asking others for an id would create them.
    if (window->handle() == nullptr) continue;
    own.insert(TopLevelOf(connection, root, static_cast<xcb_window_t>(window->winId())));
  }
  return own;
}

// The window's picture within `part` (root coordinates inside `outer`), read from a pixmap named
// for this one grab: a game that flips buffers may give the window a new pixmap any time.
QImage ReadPart(xcb_connection_t* connection, xcb_window_t window, const QRect& outer,
                const QRect& part) {
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  const xcb_void_cookie_t named =
      xcb_composite_name_window_pixmap_checked(connection, window, pixmap);
  const xcb_get_image_cookie_t imageCookie =
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, part.x() - outer.x(),
                    part.y() - outer.y(), part.width(), part.height(), ~0u);
  XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(connection, imageCookie, nullptr));
  // The image's reply came after the naming's answer: this check waits for nothing.
  XcbReply<xcb_generic_error_t> namingError(xcb_request_check(connection, named));
  if (!namingError) {
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
  }
  if (!image || namingError) return {};
  // Depth 24 and 32 come as four bytes a pixel, blue first, as Format_RGB32 lays them out.
  const qsizetype bytes = qsizetype(part.width()) * part.height() * 4;
  if (xcb_get_image_data_length(image.get()) != bytes) return {};
  QImage result(part.size(), QImage::Format_RGB32);
  std::memcpy(result.bits(), xcb_get_image_data(image.get()), bytes);
  // The fourth byte is padding or a window's alpha; RGB32 wants it opaque.
  auto* pixel = reinterpret_cast<quint32*>(result.bits());
  for (qsizetype i = 0; i < qsizetype(part.width()) * part.height(); ++i) pixel[i] |= 0xff000000u;
  return result;
}

// A shaped window shows only the pixels inside its bounding shape; what its pixmap holds
// elsewhere (an older, larger picture, say) is made black.
void BlackenOutsideShape(xcb_connection_t* connection, xcb_window_t window, int border,
                         QImage& content) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shape_id);
  if (extension == nullptr || !extension->present) return;
  XcbReply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
      connection, xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING), nullptr));
  if (!shape) return;
  const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(shape.get());
  QRegion shown;
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape.get()); ++i) {
    shown += QRect(rectangles[i].x + border, rectangles[i].y + border, rectangles[i].width,
                   rectangles[i].height);
  }
  QPainter painter(&content);
  painter.setClipRegion(QRegion(content.rect()) - shown);
  painter.fillRect(content.rect(), Qt::black);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString TextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr));
  if (!reply || reply->format != 8) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

// The title of a top-level window: its own, or that of the program's window a window manager's
// frame holds.
QString TitleOf(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t names[] = {Atom(connection, "_NET_WM_NAME"), XCB_ATOM_WM_NAME};
  std::vector<xcb_window_t> candidates{window};
  XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  if (tree) {
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    candidates.insert(candidates.end(), first, first + xcb_query_tree_children_length(tree.get()));
  }
  for (xcb_window_t candidate : candidates) {
    for (xcb_atom_t name : names) {
      if (name == XCB_ATOM_NONE) continue;
      const QString title = TextProperty(connection, candidate, name);
      if (!title.isEmpty()) return title;
    }
  }
  return {};
}


}  // namespace

// The chosen window and the connection it is read through.
class WindowScreenSource::Reader {
 public:
  Reader(xcb_connection_t* connection)
      : connection_(connection), root_(XcbRootWindow(connection)) {}
  ~Reader() { Release(); }

  // The rectangle from the window under `aim`; null when no window can be read there.
  QImage Grab(const QRect& band, const QPoint& aim) {
    std::optional<QRect> outer = ChosenWindowPlace(aim);
    if (!outer) return {};
    const QRect rect = band.translated(shift_);
    const QRect part = rect.intersected(*outer);
    if (part.isEmpty()) return BlackImage(rect.size());
    QImage read = ReadPart(connection_, window_, *outer, part);
    if (read.isNull()) {
      // Unmapped or gone between the two requests: look again at the next grab.
      Release();
      return {};
    }
    if (part == rect) return read;
    QImage result = BlackImage(rect.size());
    QPainter painter(&result);
    painter.drawImage(part.topLeft() - rect.topLeft(), read);
    return result;
  }

  // The title of the window read, empty while none is.
  const QString& title() const { return title_; }
  // How far the game's window has moved since it was first read; the band moves with it.
  QPoint shift() const { return shift_; }

 private:
  // Where the chosen window lies, choosing one when the last is gone, hidden or away from `aim`.
  // The first window read is the game's. The band follows it where it moves (a windowed game),
  // and while another window is read in its place (the game was minimised over it), the game's
  // is taken back as soon as it shows at the band again.
  std::optional<QRect> ChosenWindowPlace(const QPoint& aim) {
    if (game_ != XCB_WINDOW_NONE) {
      const Placement place = Placements(connection_, root_, {game_}).front();
      if (!place.exists) {
        if (window_ == game_) Release();
        game_ = XCB_WINDOW_NONE;
      } else {
        shift_ = place.outer.topLeft() - anchor_;
        if (place.viewable && place.outer.contains(aim + shift_)) {
          if (window_ != game_) {
            Release();
            Choose(game_, place.outer);
          }
          return place.outer;
        }
      }
    }
    shift_ = QPoint();
    if (window_ != XCB_WINDOW_NONE && window_ != game_) {
      const Placement place = Placements(connection_, root_, {window_}).front();
      if (place.viewable && place.outer.contains(aim)) return place.outer;
    }
    Release();
    return FindWindow(aim);
  }

  void Choose(xcb_window_t window, const QRect& outer) {
    window_ = window;
    if (game_ == XCB_WINDOW_NONE) {
      game_ = window;
      anchor_ = outer.topLeft();
    }
    // Automatic: the server still shows the window as before, and keeps its picture whole
    // whatever covers it.
    xcb_composite_redirect_window(connection_, window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    title_ = TitleOf(connection_, window_);
  }

  std::optional<QRect> FindWindow(const QPoint& aim) {
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> children(first,
                                             first + xcb_query_tree_children_length(tree.get()));
    const std::vector<Placement> places = Placements(connection_, root_, children);
    const std::set<xcb_window_t> own = OwnTopLevels(connection_, root_);
    // Children come bottom first: the topmost window at the point is the last that holds it.
    for (size_t i = children.size(); i-- > 0;) {
      if (!places[i].viewable || !places[i].outer.contains(aim) || own.count(children[i])) {
        continue;
      }
      Choose(children[i], places[i].outer);
      return places[i].outer;
    }
    return std::nullopt;
  }

  void Release() {
    if (window_ == XCB_WINDOW_NONE) return;
    // The window may be gone already; the server then answers with an error nobody waits for.
    xcb_discard_reply(connection_, xcb_composite_unredirect_window_checked(
                                       connection_, window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                                       .sequence);
    xcb_flush(connection_);
    window_ = XCB_WINDOW_NONE;
    title_.clear();
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_window_t game_ = XCB_WINDOW_NONE;
  QPoint anchor_;  // where the game's window stood when it was first read
  QPoint shift_;
  QString title_;
};

WindowScreenSource::WindowScreenSource(std::function<QPoint()> aim) : aim_(std::move(aim)) {
  xcb_connection_t* connection = QtXcbConnection();
  if (connection != nullptr && CompositeAvailable(connection)) {
    reader_ = std::make_unique<Reader>(connection);
  }
}

WindowScreenSource::~WindowScreenSource() = default;

QImage WindowScreenSource::Grab(const QRect& physicalRect) {
  const QPoint aim = aim_ ? aim_() : physicalRect.center();
  QImage image = reader_ ? reader_->Grab(physicalRect, aim) : QImage();
  missing_ = image.isNull();
  windowTitle_ = reader_ ? reader_->title() : QString();
  bandShift_ = reader_ ? reader_->shift() : QPoint();
  return missing_ ? BlackImage(physicalRect.size()) : image;
}

bool ScreenReadable() {
  xcb_connection_t* connection = QtXcbConnection();
  // Not on X: the platform's own screen copy is the only reading there is.
  if (connection == nullptr) return true;
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, XcbRootWindow(connection), 0, 0, 1, 1,
                    ~0u),
      &error));
  std::free(error);
  return image != nullptr;
}

QImage WindowContent(quintptr windowId) {
  xcb_connection_t* connection = QtXcbConnection();
  if (connection == nullptr || !CompositeAvailable(connection)) return {};
  const auto window = static_cast<xcb_window_t>(windowId);
  const Placement place = Placements(connection, XcbRootWindow(connection), {window}).front();
  if (!place.viewable) return {};
  xcb_composite_redirect_window(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  QImage content = ReadPart(connection, window, place.outer, place.outer);
  if (!content.isNull()) BlackenOutsideShape(connection, window, place.border, content);
  xcb_discard_reply(connection, xcb_composite_unredirect_window_checked(
                                    connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                                    .sequence);
  xcb_flush(connection);
  return content;
}
