#include "platform/gtk/GtkPresenter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/BusyCursor.h"
#include "platform/Dib.h"
#include "platform/HeadlessScreen.h"
#include "platform/IconPicture.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "platform/browser/BrowserView.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkScale.h"
#include "platform/gtk/GtkWindowIcon.h"

// GTK last: its X11 backend may bring macros that clash with our names.
#include <gtk/gtk.h>

void InstallWebKitBrowserFactory();

namespace {

// Virtual keys beyond the ones the layer names.
constexpr int kVkF1 = 0x70;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E,
              kVkDivide = 0x6F;
constexpr int kVkCapital = 0x14, kVkPause = 0x13, kVkApps = 0x5D, kVkLWin = 0x5B;
constexpr int kVkOem1 = 0xBA, kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD,
              kVkOemPeriod = 0xBE, kVkOem2 = 0xBF, kVkOem3 = 0xC0, kVkOem4 = 0xDB, kVkOem5 = 0xDC,
              kVkOem6 = 0xDD, kVkOem7 = 0xDE;

// The virtual key of a key event: from the unshifted key of the hardware code, so that
// Shift+1 is still the key '1'.
int VirtualKeyOf(const GdkEventKey* event) {
  guint keyval = event->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  guint base = 0;
  if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                          static_cast<GdkModifierType>(0), event->group, &base,
                                          nullptr, nullptr, nullptr))
    keyval = base;
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
    return static_cast<int>('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
    return static_cast<int>(keyval);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<int>(keyval);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return kVkF1 + static_cast<int>(keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return kVkNumpad0 + static_cast<int>(keyval - GDK_KEY_KP_0);
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_ISO_Level3_Shift:
      return VK_MENU;
    case GDK_KEY_Pause:
      return kVkPause;
    case GDK_KEY_Caps_Lock:
      return kVkCapital;
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_space:
      return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return VK_DELETE;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
      return kVkLWin;
    case GDK_KEY_Menu:
      return kVkApps;
    case GDK_KEY_KP_Multiply:
      return kVkMultiply;
    case GDK_KEY_KP_Add:
      return kVkAdd;
    case GDK_KEY_KP_Subtract:
      return kVkSubtract;
    case GDK_KEY_KP_Decimal:
      return kVkDecimal;
    case GDK_KEY_KP_Divide:
      return kVkDivide;
    case GDK_KEY_semicolon:
      return kVkOem1;
    case GDK_KEY_equal:
      return kVkOemPlus;
    case GDK_KEY_comma:
      return kVkOemComma;
    case GDK_KEY_minus:
      return kVkOemMinus;
    case GDK_KEY_period:
      return kVkOemPeriod;
    case GDK_KEY_slash:
      return kVkOem2;
    case GDK_KEY_grave:
      return kVkOem3;
    case GDK_KEY_bracketleft:
      return kVkOem4;
    case GDK_KEY_backslash:
      return kVkOem5;
    case GDK_KEY_bracketright:
      return kVkOem6;
    case GDK_KEY_apostrophe:
      return kVkOem7;
    default:
      return 0;
  }
}

// The control character a key types by itself (the input method commits printable text only).
char ControlCharacterOf(int vk) {
  switch (vk) {
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return '\x1b';
    default:
      return 0;
  }
}

const char* CursorNameFor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return "ew-resize";
    case HTTOP:
    case HTBOTTOM:
      return "ns-resize";
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return "nwse-resize";
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return "nesw-resize";
    default:
      return "default";
  }
}

// Posts the bytes of committed text to the focus window as characters (UTF-8 is the system code
// page: a non-ASCII character arrives as its bytes, in order).
void PostCommittedText(const std::string& text) {
  TInputEvent e;
  e.kind = TInputEvent::TKind::Callback;
  e.callback = [text] {
    auto& m = WindowManager();
    HWND target = m.Find(m.focus) ? m.focus : (m.Find(m.active) ? m.active : nullptr);
    if (!target)
      return;
    for (unsigned char c : text)
      PostMessage(target, WM_CHAR, c, 1);
  };
  WindowManager().QueueInput(std::move(e));
}

constexpr char kWindowClass[] = "Project1";

// How a surface is enlarged at a scale above 1. Bilinear: text and lines keep their shapes
// without the stair steps of repeated pixels.
constexpr cairo_filter_t kEnlargeFilter = CAIRO_FILTER_BILINEAR;

class TGtkPresenter;
TGtkPresenter* gPresenter = nullptr;

struct TGtkTop {
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* fixed = nullptr;
  GtkWidget* area = nullptr;
  TRect placed;  // the geometry last given to GTK, screen coordinates
  // Geometries asked of the window system, newest last. GTK applies a move and a resize as two
  // steps, so a window may pass through any mix of a recent position and a recent size.
  std::vector<TRect> recentRequests;
  bool shown = false;
  bool alpha = false;
  // Iconified by us (minimized with a window manager that keeps it in its task list), and
  // whether the window system reports it iconified now.
  bool iconifiedByUs = false;
  bool iconic = false;
  // The window's text as last given to the window system, which shows it in task lists.
  std::string title;
  bool titled = false;
  std::optional<TRegion> shape;
  LRESULT cursorHit = -1;
  // The icon whose pictures the GTK window carries (its own, its owner's); null: the default.
  HICON icon = nullptr;
};

class TGtkPresenter : public TPresenter {
 public:
  explicit TGtkPresenter(GdkDisplay* display) : fDisplay(display), fScreenDib(1, 1, 32) {
    gPresenter = this;
    fComposited = gdk_screen_is_composited(gdk_display_get_default_screen(display));
    fIm = gtk_im_multicontext_new();
    g_signal_connect(fIm, "commit", G_CALLBACK(&TGtkPresenter::OnCommit), this);
  }
  ~TGtkPresenter() override {
    for (auto& [hwnd, top] : fTops)
      if (top->window)
        DestroyTop(*top);
    fTops.clear();
    g_object_unref(fIm);
    if (fWaitCursor)
      g_object_unref(fWaitCursor);
    gPresenter = nullptr;
  }

  // In logical pixels. The screen's size is asked each time: the root window keeps the size it
  // had at the scale GTK started with, the screen's answer follows the scale.
  TRect ScreenRect() const override {
    GdkScreen* screen = gdk_display_get_default_screen(fDisplay);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return {0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen)};
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  TRect WorkArea() const override {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(fDisplay);
    if (!monitor)
      monitor = gdk_display_get_monitor(fDisplay, 0);
    if (!monitor)
      return ScreenRect();
    GdkRectangle a;
    gdk_monitor_get_workarea(monitor, &a);
    return {a.x, a.y, a.x + a.width, a.y + a.height};
  }
  bool LayeredWindowsAvailable() const override { return fComposited; }

  void TopLevelChanged(HWND hwnd) override {
    // Restacking or destroying one window may change the others; bring all in step.
    auto& m = WindowManager();
    for (auto it = fTops.begin(); it != fTops.end();) {
      if (!m.Find(it->first)) {
        if (it->second->window)
          DestroyTop(*it->second);
        it = fTops.erase(it);
      } else {
        ++it;
      }
    }
    for (HWND top : m.TopLevels())
      Sync(top);
    Restack();
  }

  void SurfaceDamaged(HWND hwnd, const TRect& r) override {
    auto it = fTops.find(hwnd);
    if (it == fTops.end() || !it->second->shown)
      return;
    gtk_widget_queue_draw_area(it->second->area, r.Left, r.Top, r.Width(), r.Height());
  }

  void Wait(std::optional<TClock::time_point> deadline) override {
    SyncActivation();
    SyncBusyCursor();
    bool timedOut = false;
    guint timeout = 0;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - TClock::now()).count();
      if (left <= 0) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        fWoken = false;
        return;
      }
      timeout = g_timeout_add_full(
          G_PRIORITY_HIGH, static_cast<guint>(left),
          [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
          },
          &timedOut, nullptr);
    }
    while (!fWoken.exchange(false) && !timedOut)
      g_main_context_iteration(nullptr, TRUE);
    if (timeout && !timedOut)
      g_source_remove(timeout);
  }

  void Poll() override {
    SyncActivation();
    SyncBusyCursor();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  void Wake() override {
    fWoken = true;
    g_main_context_wakeup(nullptr);
  }

  TDib Capture() override { return *ScreenBuffer(); }

  // Reads the screen back from the window system: what it shows is the truth, other programs'
  // windows included.
  TDib* ScreenBuffer() override {
    const TRect s = ScreenRect();
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(fDisplay));
    gdk_display_sync(fDisplay);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, s.Width(), s.Height());
    if (fScreenDib.Width() != s.Width() || fScreenDib.Height() != s.Height())
      fScreenDib = TDib(s.Width(), s.Height(), 32);
    if (!pixbuf)
      return &fScreenDib;
    // The root window is read in device pixels: our screen is the logical one.
    const int deviceWidth = gdk_pixbuf_get_width(pixbuf);
    const int scale = std::max(1, deviceWidth / std::max(1, s.Width()));
    gtkscale::ReduceDevicePixels(gdk_pixbuf_get_pixels(pixbuf), gdk_pixbuf_get_rowstride(pixbuf),
                                 gdk_pixbuf_get_n_channels(pixbuf), deviceWidth,
                                 gdk_pixbuf_get_height(pixbuf), scale, fScreenDib);
    g_object_unref(pixbuf);
    return &fScreenDib;
  }

  GtkWidget* ContainerOf(HWND hwnd) const {
    auto it = fTops.find(hwnd);
    return it == fTops.end() || !it->second->shown ? nullptr : it->second->fixed;
  }

  std::map<void*, std::function<void(HWND)>> placementListeners;

 private:
  // Views that others placed into the window (browsers) outlive it: they are taken out first,
  // else destroying the window would destroy them too.
  static void DestroyTop(TGtkTop& top) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(top.fixed));
    for (GList* i = children; i; i = i->next)
      if (GTK_WIDGET(i->data) != top.area)
        gtk_container_remove(GTK_CONTAINER(top.fixed), GTK_WIDGET(i->data));
    g_list_free(children);
    gtk_widget_destroy(top.window);
    top.window = nullptr;
  }

  TGtkTop* Create(HWND hwnd, bool alpha) {
    auto top = std::make_unique<TGtkTop>();
    top->hwnd = hwnd;
    top->alpha = alpha;
    top->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(top->window);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, TRUE);
    if (alpha) {
      if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(top->window)))
        gtk_widget_set_visual(top->window, rgba);
      gtk_widget_set_app_paintable(top->window, TRUE);
    }
    TWindow* w = WindowManager().Find(hwnd);
    if (w && (w->exStyle & WS_EX_TOOLWINDOW)) {
      gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
      gtk_window_set_skip_taskbar_hint(window, TRUE);
    }
    if (w && (w->style & WS_POPUP) && !(w->style & WS_CAPTION)) {
      gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
      gtk_window_set_skip_taskbar_hint(window, TRUE);
      gtk_window_set_accept_focus(window, FALSE);
    }
    if (w && (w->exStyle & WS_EX_TOPMOST))
      gtk_window_set_keep_above(window, TRUE);
    top->fixed = gtk_fixed_new();
    top->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(top->area, TRUE);
    gtk_widget_add_events(top->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                         GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                         GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                         GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                         GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    gtk_fixed_put(GTK_FIXED(top->fixed), top->area, 0, 0);
    gtk_container_add(GTK_CONTAINER(top->window), top->fixed);
    TGtkTop* raw = top.get();
    g_signal_connect(top->area, "draw", G_CALLBACK(&TGtkPresenter::OnDraw), raw);
    g_signal_connect(top->area, "button-press-event", G_CALLBACK(&TGtkPresenter::OnButton), raw);
    g_signal_connect(top->area, "button-release-event", G_CALLBACK(&TGtkPresenter::OnButton), raw);
    g_signal_connect(top->area, "motion-notify-event", G_CALLBACK(&TGtkPresenter::OnMotion), raw);
    g_signal_connect(top->area, "enter-notify-event", G_CALLBACK(&TGtkPresenter::OnCrossing), raw);
    g_signal_connect(top->area, "leave-notify-event", G_CALLBACK(&TGtkPresenter::OnCrossing), raw);
    g_signal_connect(top->area, "scroll-event", G_CALLBACK(&TGtkPresenter::OnScroll), raw);
    g_signal_connect(top->window, "key-press-event", G_CALLBACK(&TGtkPresenter::OnKey), raw);
    g_signal_connect(top->window, "key-release-event", G_CALLBACK(&TGtkPresenter::OnKey), raw);
    g_signal_connect(top->window, "focus-in-event", G_CALLBACK(&TGtkPresenter::OnFocus), raw);
    g_signal_connect(top->window, "focus-out-event", G_CALLBACK(&TGtkPresenter::OnFocus), raw);
    g_signal_connect(top->window, "delete-event", G_CALLBACK(&TGtkPresenter::OnDelete), raw);
    g_signal_connect(top->window, "configure-event", G_CALLBACK(&TGtkPresenter::OnConfigure), raw);
    g_signal_connect(top->window, "window-state-event", G_CALLBACK(&TGtkPresenter::OnWindowState),
                     raw);
    g_signal_connect(top->window, "notify::scale-factor",
                     G_CALLBACK(&TGtkPresenter::OnScaleChanged), raw);
    gtk_widget_show_all(top->fixed);
    return fTops.emplace(hwnd, std::move(top)).first->second.get();
  }

  void Sync(HWND hwnd) {
    auto& m = WindowManager();
    TWindow* w = m.Find(hwnd);
    auto it = fTops.find(hwnd);
    const bool minimized =
        w && !w->destroying && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE);
    if (minimized && it != fTops.end() && it->second->shown && WindowManagerRuns()) {
      // With a window manager the window is iconified, not hidden: it stays in the task list,
      // from where the user restores it (OnWindowState).
      if (!it->second->iconifiedByUs) {
        it->second->iconifiedByUs = true;
        gtk_window_iconify(GTK_WINDOW(it->second->window));
      }
      return;
    }
    const bool visible =
        w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE);
    if (!visible) {
      if (it != fTops.end() && it->second->shown) {
        gtk_widget_hide(it->second->window);
        it->second->shown = false;
        Placed(hwnd);
      }
      return;
    }
    const bool alpha = fComposited && (w->exStyle & WS_EX_LAYERED);
    if (it != fTops.end() && it->second->alpha != alpha) {
      // The visual of a GTK window is fixed once realized: a new window carries the new one.
      DestroyTop(*it->second);
      fTops.erase(it);
      it = fTops.end();
    }
    TGtkTop* top = it == fTops.end() ? Create(hwnd, alpha) : it->second.get();
    if (top->iconifiedByUs) {
      // Restored: by our own command, or taking the window manager's restore (then it is no
      // longer iconic and needs no deiconify).
      top->iconifiedByUs = false;
      if (top->iconic)
        gtk_window_deiconify(GTK_WINDOW(top->window));
    }
    const TRect r = wm::ScreenRectOf(*w);
    const int width = std::max(1, r.Width()), height = std::max(1, r.Height());
    if (r != top->placed) {
      top->recentRequests.push_back(r);
      if (top->recentRequests.size() > 8)
        top->recentRequests.erase(top->recentRequests.begin());
      gtk_widget_set_size_request(top->area, width, height);
      gtk_window_move(GTK_WINDOW(top->window), r.Left, r.Top);
      gtk_window_resize(GTK_WINDOW(top->window), width, height);
      top->placed = r;
    }
    if (!top->titled || top->title != w->text) {
      gtk_window_set_title(GTK_WINDOW(top->window), w->text.c_str());
      top->title = w->text;
      top->titled = true;
    }
    UpdateIcon(*top);
    if (!top->shown) {
      gtk_widget_show(top->window);
      top->shown = true;
      if (fBusyShown)
        ApplyCursor(*top);
    }
    if (w->paint.shape != top->shape || !top->shape) {
      top->shape = w->paint.shape;
      ApplyShape(*top);
    }
    gtk_widget_queue_draw(top->area);
    Placed(hwnd);
  }

  // Our activation moves the window system's focus: the window manager does not report
  // activation changes, so they are picked up whenever the loop goes idle.
  void SyncActivation() {
    const HWND active = WindowManager().active;
    if (active == fPresentedActive)
      return;
    auto it = fTops.find(active);
    if (it == fTops.end() || !it->second->shown)
      return;
    fPresentedActive = active;
    GtkWindow* window = GTK_WINDOW(it->second->window);
    if (!gtk_window_is_active(window) && gtk_window_get_accept_focus(window))
      gtk_window_present(window);
    gtk_widget_grab_focus(it->second->area);
  }

  // The busy cursor is picked up whenever the loop runs, as the waiting client pumps it.
  void SyncBusyCursor() {
    if (BusyCursorShown() != fBusyShown) {
      fBusyShown = !fBusyShown;
      for (auto& [hwnd, top] : fTops)
        ApplyCursor(*top);
    } else if (fBusyShown) {
      // A browser view sets its own cursor as the pointer moves over the page: shown again.
      for (auto& [hwnd, top] : fTops)
        ApplyViewCursors(*top);
    }
  }

  // The views lying over a window's surface (browsers) show the busy cursor too; afterwards
  // they take their own again.
  void ApplyViewCursors(TGtkTop& top) {
    if (!top.shown)
      return;
    if (!fWaitCursor)
      fWaitCursor = gdk_cursor_new_from_name(fDisplay, "wait");
    GdkWindow* own = gtk_widget_get_window(top.window);
    GList* children = gtk_container_get_children(GTK_CONTAINER(top.fixed));
    for (GList* i = children; i; i = i->next) {
      GdkWindow* g =
          GTK_WIDGET(i->data) != top.area ? gtk_widget_get_window(GTK_WIDGET(i->data)) : nullptr;
      if (!g || g == own)
        continue;
      if (fBusyShown && gdk_window_get_cursor(g) != fWaitCursor)
        gdk_window_set_cursor(g, fWaitCursor);
      else if (!fBusyShown && gdk_window_get_cursor(g) == fWaitCursor)
        gdk_window_set_cursor(g, nullptr);
    }
    g_list_free(children);
  }

  // The cursor over a window: the busy one while the program keeps the user waiting, else the
  // one of the window part under the pointer.
  void ApplyCursor(TGtkTop& top) {
    GdkWindow* g = top.area ? gtk_widget_get_window(top.area) : nullptr;
    if (!g)
      return;
    const char* name =
        fBusyShown ? "wait" : CursorNameFor(top.cursorHit < 0 ? HTCLIENT : top.cursorHit);
    GdkCursor* cursor = gdk_cursor_new_from_name(fDisplay, name);
    gdk_window_set_cursor(g, cursor);
    if (cursor)
      g_object_unref(cursor);
    ApplyViewCursors(top);
  }

  static void Placed(HWND hwnd) {
    if (!gPresenter)
      return;
    // A listener may remove itself or others; call a copy.
    const auto listeners = gPresenter->placementListeners;
    for (const auto& [key, listener] : listeners)
      listener(hwnd);
  }

  void ApplyShape(TGtkTop& top) {
    GdkWindow* gdkWindow = gtk_widget_get_window(top.window);
    if (!top.shape) {
      gtk_widget_shape_combine_region(top.window, nullptr);
      gtk_widget_input_shape_combine_region(top.window, nullptr);
      (void)gdkWindow;
      return;
    }
    cairo_region_t* region = cairo_region_create();
    for (const TRect& r : top.shape->Rects()) {
      const cairo_rectangle_int_t c{r.Left, r.Top, r.Width(), r.Height()};
      cairo_region_union_rectangle(region, &c);
    }
    gtk_widget_shape_combine_region(top.window, region);
    gtk_widget_input_shape_combine_region(top.window, region);
    cairo_region_destroy(region);
  }

  // The GTK window shows the icon its window answers (a form's own or the application's), else
  // its owner's; without one it keeps the default icon, which the first icon found becomes.
  void UpdateIcon(TGtkTop& top) {
    HICON icon = nullptr;
    for (HWND h = top.hwnd; h && !icon; h = GetWindow(h, GW_OWNER)) {
      icon = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_BIG, 0));
      if (!icon)
        icon = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL, 0));
    }
    const TDib* picture = icon ? IconPicture(icon) : nullptr;
    if (!picture || icon == top.icon)
      return;
    top.icon = icon;
    GList* list = gtkicon::IconList(*picture);
    if (!list)
      return;
    gtk_window_set_icon_list(GTK_WINDOW(top.window), list);
    if (!fDefaultIconSet) {
      gtk_window_set_default_icon_list(list);
      fDefaultIconSet = true;
    }
    g_list_free_full(list, g_object_unref);
  }

  // A new scale (the window moved to another monitor, or the desktop's setting changed): GTK
  // sizes the window anew; its shape and the views in it follow.
  static void OnScaleChanged(GObject*, GParamSpec*, TGtkTop* top) {
    if (!gPresenter || !top->window)
      return;
    gPresenter->ApplyShape(*top);
    gtk_widget_queue_draw(top->area);
    Placed(top->hwnd);
  }

  // GTK windows follow our z-order: raise them bottom to top.
  void Restack() {
    std::vector<HWND> order;
    for (HWND h : WindowManager().TopLevels())
      if (auto it = fTops.find(h); it != fTops.end() && it->second->shown)
        order.push_back(h);
    if (order == fStacked)
      return;
    fStacked = order;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (GdkWindow* g = gtk_widget_get_window(fTops[*it]->window))
        gdk_window_raise(g);
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, TGtkTop* top) {
    TWindow* w = WindowManager().Find(top->hwnd);
    if (!w || !w->paint.surface)
      return TRUE;
    TDib& surface = *w->paint.surface;
    const bool perPixel = top->alpha && w->paint.layeredContent && w->paint.perPixelAlpha;
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        surface.Row(0), perPixel ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, surface.Width(),
        surface.Height(), static_cast<int>(surface.RowStep()));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    // The context is in logical pixels: at a scale above 1 GTK enlarges the surface, and the
    // filter decides how it looks (see kEnlargeFilter).
    // Its edge pixels are repeated outwards, else the filter would blend the window's border
    // with the nothing around it.
    if (gtk_widget_get_scale_factor(top->area) > 1) {
      cairo_pattern_set_filter(cairo_get_source(cr), kEnlargeFilter);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    }
    if (top->alpha && w->paint.constantAlpha != 255)
      cairo_paint_with_alpha(cr, w->paint.constantAlpha / 255.0);
    else
      cairo_paint(cr);
    cairo_surface_destroy(image);
    return TRUE;
  }

  static void QueueMouse(TInputEvent::TKind kind, double xRoot, double yRoot, int button = 0,
                         int wheel = 0) {
    TInputEvent e;
    e.kind = kind;
    e.point = gtkscale::LogicalPixel(xRoot, yRoot);
    if (button)
      e.button = button;
    e.wheelDelta = wheel;
    WindowManager().QueueInput(std::move(e));
  }

  // The cursor shape follows the hit code of the window under the pointer; found once the
  // motion has been turned into messages, on the user-interface thread's own turn.
  static void QueueCursorUpdate(TGtkTop* top, TPoint point) {
    TInputEvent e;
    e.kind = TInputEvent::TKind::Callback;
    const HWND hwnd = top->hwnd;
    e.callback = [hwnd, point] {
      if (!gPresenter)
        return;
      auto it = gPresenter->fTops.find(hwnd);
      if (it == gPresenter->fTops.end() || !it->second->shown)
        return;
      auto& m = WindowManager();
      LRESULT hit = HTCLIENT;
      if (!m.Find(m.capture))
        wm::HitWindow(point, &hit);
      else
        hit = it->second->cursorHit;
      if (hit == it->second->cursorHit)
        return;
      it->second->cursorHit = hit;
      gPresenter->ApplyCursor(*it->second);
    };
    WindowManager().QueueInput(std::move(e));
  }

  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, TGtkTop* top) {
    // Our window manager makes double clicks itself from the single presses.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
      return TRUE;
    const int button = event->button == 1   ? VK_LBUTTON
                       : event->button == 2 ? VK_MBUTTON
                       : event->button == 3 ? VK_RBUTTON
                                            : 0;
    if (!button)
      return TRUE;
    if (event->type == GDK_BUTTON_PRESS && !gtk_widget_has_focus(widget))
      gtk_widget_grab_focus(widget);
    QueueMouse(event->type == GDK_BUTTON_PRESS ? TInputEvent::TKind::ButtonDown
                                               : TInputEvent::TKind::ButtonUp,
               event->x_root, event->y_root, button);
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, TGtkTop* top) {
    QueueMouse(TInputEvent::TKind::MouseMove, event->x_root, event->y_root);
    QueueCursorUpdate(top, gtkscale::LogicalPixel(event->x_root, event->y_root));
    return TRUE;
  }

  // Entering or leaving is a move to the crossing point: the window manager's own hit test
  // then sends the mouse-leave of the window the pointer left.
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, TGtkTop* top) {
    if (event->detail == GDK_NOTIFY_INFERIOR)
      return FALSE;
    QueueMouse(TInputEvent::TKind::MouseMove, event->x_root, event->y_root);
    return FALSE;
  }

  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, TGtkTop*) {
    int delta = 0;
    switch (event->direction) {
      case GDK_SCROLL_UP:
        delta = 120;
        break;
      case GDK_SCROLL_DOWN:
        delta = -120;
        break;
      case GDK_SCROLL_SMOOTH:
        delta = static_cast<int>(-event->delta_y * 120);
        break;
      default:
        break;
    }
    if (delta)
      QueueMouse(TInputEvent::TKind::Wheel, event->x_root, event->y_root, 0, delta);
    return TRUE;
  }

  static void OnCommit(GtkIMContext*, const char* text, TGtkPresenter* self) {
    if (self->fCollecting)
      self->fCommitted += text;
    else
      PostCommittedText(text);
  }

  static gboolean OnKey(GtkWidget* window, GdkEventKey* event, TGtkTop* top) {
    // Keys for a child view (a browser) that has the focus are its own.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus && focus != top->area)
      return FALSE;
    TGtkTopWindowFocus(top);
    const bool down = event->type == GDK_KEY_PRESS;
    const int vk = VirtualKeyOf(event);
    TGtkPresenter* self = gPresenter;
    if (!self)
      return FALSE;
    const bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    self->fCommitted.clear();
    self->fCollecting = true;
    const bool filtered = !ctrl && !alt && gtk_im_context_filter_keypress(self->fIm, event);
    self->fCollecting = false;
    std::string text = std::move(self->fCommitted);
    if (!vk && text.empty())
      return filtered;
    char character = 0;
    if (down) {
      character = ControlCharacterOf(vk);
      if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        character = text[0];
        text.clear();
      } else if ((ctrl || alt) && vk >= 'A' && vk <= 'Z') {
        character = static_cast<char>(vk - 'A' + 'a');  // the layer makes Ctrl+letter codes
      } else if (alt && vk == VK_SPACE) {
        character = ' ';  // the input method takes no keys with Alt: Alt+Space opens the window menu
      }
    }
    if (vk) {
      TInputEvent e;
      e.kind = down ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
      e.virtualKey = vk;
      e.character = character;
      WindowManager().QueueInput(std::move(e));
    }
    if (!text.empty())
      PostCommittedText(text);
    return TRUE;
  }

  static void TGtkTopWindowFocus(TGtkTop* top) {
    if (gPresenter)
      gtk_im_context_set_client_window(gPresenter->fIm, gtk_widget_get_window(top->area));
  }

  static gboolean OnFocus(GtkWidget*, GdkEventFocus* event, TGtkTop* top) {
    const HWND hwnd = top->hwnd;
    TInputEvent e;
    e.kind = TInputEvent::TKind::Callback;
    if (event->in) {
      TGtkTopWindowFocus(top);
      if (gPresenter)
        gtk_im_context_focus_in(gPresenter->fIm);
      if (gPresenter)
        gPresenter->fPresentedActive = hwnd;
      e.callback = [hwnd] {
        auto& m = WindowManager();
        TWindow* w = m.Find(hwnd);
        if (w && (w->style & WS_VISIBLE) && !(w->exStyle & WS_EX_NOACTIVATE) && m.active != hwnd &&
            m.modalDepth == 0 && IsWindowEnabled(hwnd))
          wm::Activate(hwnd, false);
      };
    } else {
      if (gPresenter)
        gtk_im_context_focus_out(gPresenter->fIm);
      // Deactivate only when no window of ours holds the focus once the change settled (the
      // focus may be moving to another of our windows).
      e.callback = [hwnd] {
        if (!gPresenter)
          return;
        for (auto& [h, t] : gPresenter->fTops)
          if (t->shown && gtk_window_is_active(GTK_WINDOW(t->window)))
            return;
        auto& m = WindowManager();
        if (m.active != hwnd || !m.Find(hwnd))
          return;
        SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
        SendMessage(hwnd, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
        if (m.active == hwnd) {
          m.active = nullptr;
          gPresenter->fPresentedActive = nullptr;
          if (m.focus)
            SetFocus(nullptr);
        }
      };
    }
    WindowManager().QueueInput(std::move(e));
    return FALSE;
  }

  // The window system's close request is the close command of the window's system menu.
  // Whether a window manager runs on the screen: without one an iconify request has no effect,
  // and a minimized window is hidden instead.
  bool WindowManagerRuns() const {
    return gtkdesktop::WindowManagerIconifies(fDisplay);
  }

  // The window manager iconified or restored the window (from its task list, a key of its own):
  // our window follows with its own commands, which repaint the frame.
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, TGtkTop* top) {
    if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED))
      return FALSE;
    const bool iconic = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    top->iconic = iconic;
    TWindow* w = WindowManager().Find(top->hwnd);
    if (w == nullptr || w->destroying)
      return FALSE;
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    if (!iconic && minimized && top->iconifiedByUs) {
      // The mark stays until our window has taken the restore (Sync clears it): a sync of the
      // still minimized window before then must not iconify it once more.
      PostMessage(top->hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (iconic && !minimized) {
      top->iconifiedByUs = true;
      PostMessage(top->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
    return FALSE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, TGtkTop* top) {
    PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }

  // A move or resize that the window system made by itself (not one we asked for) is applied
  // to our window.
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, TGtkTop* top) {
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    const TRect r{x, y, x + event->width, y + event->height};
    bool knownPosition = false, knownSize = false;
    for (const TRect& asked : top->recentRequests) {
      knownPosition |= asked.Left == r.Left && asked.Top == r.Top;
      knownSize |= asked.Width() == r.Width() && asked.Height() == r.Height();
    }
    if (knownPosition && knownSize)
      return FALSE;
    const HWND hwnd = top->hwnd;
    TInputEvent e;
    e.kind = TInputEvent::TKind::Callback;
    e.callback = [hwnd, r] {
      TRect now;
      if (GetWindowRect(hwnd, &now) && now != r && !WindowManager().modalDepth)
        SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    WindowManager().QueueInput(std::move(e));
    return FALSE;
  }

  GdkDisplay* fDisplay;
  bool fComposited = false;
  bool fDefaultIconSet = false;
  std::atomic<bool> fWoken{false};
  std::map<HWND, std::unique_ptr<TGtkTop>> fTops;
  std::vector<HWND> fStacked;
  HWND fPresentedActive = nullptr;
  bool fBusyShown = false;  // the busy cursor as the windows show it
  GdkCursor* fWaitCursor = nullptr;
  TDib fScreenDib;
  GtkIMContext* fIm = nullptr;
  bool fCollecting = false;
  std::string fCommitted;
};

}  // namespace

namespace gtkhost {

GtkWidget* ContainerOf(HWND topLevel) {
  return gPresenter ? gPresenter->ContainerOf(topLevel) : nullptr;
}

void AddPlacementListener(void* key, std::function<void(HWND)> listener) {
  if (gPresenter)
    gPresenter->placementListeners[key] = std::move(listener);
}

void RemovePlacementListener(void* key) {
  if (gPresenter)
    gPresenter->placementListeners.erase(key);
}

}  // namespace gtkhost

bool HeadlessRequested(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0)
      return true;
  const char* env = std::getenv("PROJECT1_HEADLESS");
  return env && std::strcmp(env, "1") == 0;
}

std::unique_ptr<TPresenter> CreateGtkPresenter() {
  // Every window carries this class and name (WM_CLASS): the desktop entry's start-up class,
  // by which a desktop matches the windows to the program's menu entry and icon.
  g_set_prgname(kWindowClass);
  gdk_set_program_class(kWindowClass);
  if (!gtk_init_check(nullptr, nullptr))
    return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return nullptr;
  auto presenter = std::make_unique<TGtkPresenter>(display);
  InstallWebKitBrowserFactory();
  return presenter;
}

bool InstallPresenter(int argc, const char* const* argv) {
  if (!HeadlessRequested(argc, argv)) {
    if (auto presenter = CreateGtkPresenter()) {
      WindowManager().SetPresenter(std::move(presenter));
      return true;
    }
  }
  SetBrowserViewFactory(nullptr);
  return false;
}
