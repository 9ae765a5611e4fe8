/*
 * Reads the root window's RESOURCE_MANAGER string over Qt's X connection and passes it to
 * ScaleFromXResources. The result is 1 without an X connection, without a reply, or when the reply
 * is not 8-bit text.
 */
#include "platform/desktop_scale.h"

#include "platform/qt_xcb.h"

double DesktopScale() {
  xcb_connection_t* connection = QtXcbConnection();
  if (connection == nullptr) return 1;
  // The desktop's X resources (what xrdb loaded) lie on the root window.
  constexpr uint32_t kLongestRead = 1 << 20;
  // The length argument counts 32-bit units, so kLongestRead / 4 reads at most kLongestRead bytes.
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, XcbRootWindow(connection), XCB_ATOM_RESOURCE_MANAGER,
                       XCB_ATOM_STRING, 0, kLongestRead / 4),
      nullptr));
  if (!reply || reply->format != 8) return 1;
  return ScaleFromXResources(
      QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                 xcb_get_property_value_length(reply.get())));
}
