// Painting: update regions, WM_PAINT on demand, BeginPaint/EndPaint, window and
// desktop DCs over the images of top-level windows, non-client drawing,
// scrolling, window shapes, layered windows and capture of finished images.
//
// Every top-level window owns one 32-bit image; its children draw into it
// through DCs whose origin is their client (or window) corner and whose
// visible region clips away what covers them. The backend is shown the
// damaged part of each image once painting has settled.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <fstream>
#include "platform/gdi/pictures.h"
#include "platform/gdi/surface.h"
#include "platform/win/system.h"
#include "platform/win/wndinternal.h"

// `buf` holds the pixels and `s` points into it, so the two change together in EnsureSurface.
// Strides in `s` count bytes, while the images handed to the backend count pixels. The overlay
// uses this type too, but leaves `buf` empty and takes its pixels from PaintState.
struct TopSurface {
  Surface s;
  std::vector<std::uint32_t> buf;
  // The parts changed since the image was last presented: a few rectangles, so
  // a caret, a text row and a scroll bar changed together do not send the
  // whole window to the desktop.
  std::vector<RECT> damage;
  // Set together with entries in `damage`; FlushPresents skips the window while it is false.
  bool dirty = false;
};

namespace pvwin {

void HideCaretForPaint(HWND h);  // caret.cpp
void ShowCaretAfterPaint(HWND h);

namespace {

// Ties one open DC to the surface it draws into. The DC is created with the address of `surf`, so
// a view must not move in memory while its DC lives: views are allocated singly and held by
// pointer.
struct DcView {
  Surface surf;
  HDC dc = nullptr;
  HWND hwnd = nullptr;
  HWND top = nullptr;
  // Marks the lasting DC of a CS_OWNDC window. ReleaseDC leaves such a view in place, and
  // PaintFreeWindow ends it.
  bool own = false;
  // The view draws into the overlay instead of a window's image, so `hwnd` and `top` are null.
  bool desktop = false;
};

struct FreeOverlay {
  void operator()(std::uint32_t* p) const { std::free(p); }
};

struct PaintState {
  // Open DCs are listed in `views`; FreeView moves a finished one to `spare`, from which NewView
  // takes it again.
  std::vector<DcView*> views;
  std::vector<DcView*> spare;
  TopSurface overlay;
  RECT overlayDamage{0, 0, 0, 0};
  bool overlayDirty = false;
  // The overlay's pixels, zeroed by the allocator: pages nobody draws on stay untouched.
  std::unique_ptr<std::uint32_t, FreeOverlay> overlayPixels;
  HRGN tmp = nullptr;
  // Made when the first caption is drawn and then shared by all windows, so DrawNonClient must
  // select the old font back and not delete this one.
  HFONT captionFont = nullptr;
};

PaintState& P() {
  static auto* p = new PaintState();  // lives as long as the process
  return *p;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet would give an inverted result: {0,0,10,10} and {20,0,30,10} yield
// {20,0,10,10}. It is turned into four zeros, so callers can rely on a plain empty rectangle with
// zero width and height.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (Empty(r)) r = {0, 0, 0, 0};
  return r;
}

// An empty operand is ignored. Otherwise {0,0,0,0} would stretch the box to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

HRGN NewRgn(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }

// Top-left of the top-level window in screen coordinates: surface coordinates are relative to it.
POINT TopOrigin(Wnd* top) {
  RECT r = ScreenRect(top);
  return {r.left, r.top};
}


// Returns the image of a top-level window, creating it or fitting it to the window's present size,
// at least 1x1. The returned pointer stays the same across a resize, but the pixel pointer inside
// it does not, so code must not keep `s.pixels` over a call that can change the size.
TopSurface* EnsureSurface(Wnd* top) {
  int wdt = std::max<int>(1, top->rect.Width()), hgt = std::max<int>(1, top->rect.Height());
  TopSurface* t = top->surface;
  if (!t) {
    t = new TopSurface();
    top->surface = t;
  }
  if (t->s.width != wdt || t->s.height != hgt) {
    std::vector<std::uint32_t> nb(std::size_t(wdt) * std::size_t(hgt), 0xFFFFFFFFu);
    // keep what overlaps, so an area that is not repainted keeps its pixels
    int cw = std::min(wdt, t->s.width), ch = std::min(hgt, t->s.height);
    // Rows are copied one by one because the two images have different row lengths. Going from
    // 100x50 to 120x40 copies 40 rows of 100 pixels; the 20 new columns stay opaque white until
    // painted.
    for (int y = 0; y < ch; ++y)
      std::memcpy(&nb[std::size_t(y) * wdt], &t->buf[std::size_t(y) * t->s.width], std::size_t(cw) * 4);
    t->buf.swap(nb);
    t->s.pixels = t->buf.data();
    t->s.width = wdt;
    t->s.height = hgt;
    t->s.stride = wdt * 4;
    // Open DCs carry their own copy of the pixel pointer and size. The old buffer is freed when
    // this block ends, so they are pointed at the new one here.
    for (DcView* v : P().views)
      if (v->top == top->h && !v->desktop) {
        v->surf.pixels = t->s.pixels;
        v->surf.width = wdt;
        v->surf.height = hgt;
        v->surf.stride = t->s.stride;
      }
    // One rectangle over the whole image replaces the earlier entries, which were measured against
    // the old size.
    t->damage.assign(1, RECT{0, 0, wdt, hgt});
    t->dirty = true;
  }
  return t;
}

// Creates the screen-sized overlay at first use and again, blank, when the desktop changes size.
// Until there is a desktop window a size of 1920x1080 is assumed.
TopSurface& Overlay() {
  PaintState& p = P();
  RECT scr = S().desktop ? S().desktop->rect : RECT{0, 0, 1920, 1080};
  int wdt = std::max<int>(1, scr.Width()), hgt = std::max<int>(1, scr.Height());
  if (p.overlay.s.width != wdt || p.overlay.s.height != hgt) {
    p.overlayPixels.reset(static_cast<std::uint32_t*>(std::calloc(std::size_t(wdt) * hgt, 4)));
    if (!p.overlayPixels) throw std::bad_alloc();
    p.overlay.s.pixels = p.overlayPixels.get();
    p.overlay.s.width = wdt;
    p.overlay.s.height = hgt;
    p.overlay.s.stride = wdt * 4;
  }
  return p.overlay;
}

constexpr std::size_t kDamageRects = 16;  // more become their bounding box

// Adds a rectangle in surface coordinates and keeps the list free of entries that contain one
// another. A window without an image is ignored: EnsureSurface marks the whole image as damaged
// when it creates one.
void MarkDamage(Wnd* top, const RECT& r) {
  if (!top || !top->surface || Empty(r)) return;
  std::vector<RECT>& d = top->surface->damage;
  top->surface->dirty = true;
  auto within = [](const RECT& in, const RECT& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
  };
  for (const RECT& have : d)
    if (within(r, have)) return;
  // Entries inside the new rectangle would send the same pixels twice, so they go before it is
  // added.
  std::erase_if(d, [&](const RECT& have) { return within(have, r); });
  d.push_back(r);
  // With 16 entries held, a further one that neither lies within another nor swallows any makes
  // 17, and the list becomes one box around them all. Some unchanged pixels are then presented,
  // but the list stays short.
  if (d.size() > kDamageRects) {
    RECT all = d.front();
    for (const RECT& have : d) all = Union(all, have);
    d.assign(1, all);
  }
}

// Marks the rectangles of a region (surface coordinates).
void MarkDamage(Wnd* top, HRGN rgn) {
  if (!top || !rgn) return;
  // The first call, without a buffer, returns the size needed; the second fills the buffer. A size
  // of zero means the region could not be read, and nothing is marked.
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<std::uint8_t> data(size);
  if (!size || GetRegionData(rgn, size, data.data()) != size) return;
  const auto* hdr = reinterpret_cast<const RGNDATAHEADER*>(data.data());
  // The rectangles follow the header, whose length is in `dwSize`.
  const auto* rects = reinterpret_cast<const RECT*>(data.data() + hdr->dwSize);
  // Adding this many rectangles singly would end in a bounding box anyway, so the region's own
  // bounds are used at once.
  if (hdr->nCount > kDamageRects) {
    MarkDamage(top, hdr->rcBound);
    return;
  }
  for (DWORD i = 0; i < hdr->nCount; ++i) MarkDamage(top, rects[i]);
}

// The part of w (client area or whole window) that its drawing may touch, in
// its top-level image's coordinates.
HRGN VisibleRegion(Wnd* w, bool client, bool clipChildren, bool clipSiblings, bool ignoreLock = false) {
  // Starts with w's rectangle, cuts it to w's own shape, takes out the children if asked, then
  // climbs to the top-level window, removing covering siblings and cutting to each parent's client
  // area. The caller owns the result, which is an empty region and not null when w cannot be
  // painted.
  State& s = S();
  Wnd* top = TopLevelOf(w);
  if (!top || !Paintable(w)) return NewRgn({0, 0, 0, 0});
  // While LockWindowUpdate holds a window, drawing in its tree is clipped away entirely.
  // `ignoreLock` is the way round this for a caller that passes DCX_LOCKWINDOWUPDATE to GetDCEx.
  if (!ignoreLock && s.lockedWindow) {
    Wnd* locked = W(s.lockedWindow);
    if (locked && IsDescendant(locked, w)) return NewRgn({0, 0, 0, 0});
  }
  POINT to = TopOrigin(top);
  RECT area = client ? ScreenClient(w) : ScreenRect(w);
  area = Offset(area, -to.x, -to.y);
  HRGN rgn = NewRgn(area);
  HRGN t = CreateRectRgn(0, 0, 0, 0);
  RECT bounds = area;  // what is left can only shrink: windows outside it cost nothing
  // Removes one window from the region. `parentOrigin` is the parent's client corner in the image,
  // since a child's rectangle is relative to it. A window region is relative to its window's
  // corner, so a copy is moved into place and the stored one stays as it is.
  auto subtractWindow = [&](Wnd* c, POINT parentOrigin) {
    RECT r = Offset(c->rect, parentOrigin.x, parentOrigin.y);
    if (Empty(Intersect(r, bounds))) return;
    if (c->windowRgn) {
      CombineRgn(t, c->windowRgn, nullptr, RGN_COPY);
      OffsetRgn(t, r.left, r.top);
    } else {
      SetRectRgn(t, r.left, r.top, r.right, r.bottom);
    }
    CombineRgn(rgn, rgn, t, RGN_DIFF);
  };
  if (w->windowRgn) {
    RECT wr = Offset(ScreenRect(w), -to.x, -to.y);
    CombineRgn(t, w->windowRgn, nullptr, RGN_COPY);
    OffsetRgn(t, wr.left, wr.top);
    CombineRgn(rgn, rgn, t, RGN_AND);
  }
  if (clipChildren && w->firstChild) {
    POINT co = ClientOrigin(w);
    co.x -= to.x;
    co.y -= to.y;
    // the children's rectangles are collected into one region first: one subtraction
    HRGN kids = CreateRectRgn(0, 0, 0, 0);
    for (Wnd* c = w->firstChild; c; c = c->next) {
      if (!(c->style & WS_VISIBLE)) continue;
      RECT r = Offset(c->rect, co.x, co.y);
      if (Empty(Intersect(r, bounds))) continue;
      if (c->windowRgn) {
        CombineRgn(t, c->windowRgn, nullptr, RGN_COPY);
        OffsetRgn(t, r.left, r.top);
      } else {
        SetRectRgn(t, r.left, r.top, r.right, r.bottom);
      }
      CombineRgn(kids, kids, t, RGN_OR);
    }
    // a child shows only inside its parent's client area: a part of it past
    // the client edge hides none of the frame
    RECT wc = Offset(ScreenClient(w), -to.x, -to.y);
    SetRectRgn(t, wc.left, wc.top, wc.right, wc.bottom);
    CombineRgn(kids, kids, t, RGN_AND);
    CombineRgn(rgn, rgn, kids, RGN_DIFF);
    DeleteObject(kids);
  }
  // Each round handles one level. The loop stops before the top-level window's own siblings: other
  // top-level windows have images of their own and do not hide pixels in this one.
  for (Wnd* cur = w; cur != top; cur = cur->parent) {
    Wnd* parent = cur->parent;
    POINT po = ClientOrigin(parent);
    po.x -= to.x;
    po.y -= to.y;
    // Siblings reached through `prev` lie above. An ancestor's WS_CLIPSIBLINGS counts at its own
    // level, while the `clipSiblings` argument adds the same rule for w alone.
    if ((cur->style & WS_CLIPSIBLINGS) || (cur == w && clipSiblings))
      for (Wnd* sib = cur->prev; sib; sib = sib->prev)
        if (sib->style & WS_VISIBLE) subtractWindow(sib, po);
    RECT pc = Offset(ScreenClient(parent), -to.x, -to.y);
    SetRectRgn(t, pc.left, pc.top, pc.right, pc.bottom);
    CombineRgn(rgn, rgn, t, RGN_AND);
    if (parent->windowRgn) {
      RECT pr = Offset(ScreenRect(parent), -to.x, -to.y);
      CombineRgn(t, parent->windowRgn, nullptr, RGN_COPY);
      OffsetRgn(t, pr.left, pr.top);
      CombineRgn(rgn, rgn, t, RGN_AND);
    }
  }
  // The last cut is to the image itself, so the result does not reach past the top-level window's
  // width and height.
  SetRectRgn(t, 0, 0, top->rect.Width(), top->rect.Height());
  CombineRgn(rgn, rgn, t, RGN_AND);
  DeleteObject(t);
  return rgn;
}

// Origin of w's client area (or window) in its top-level image.
POINT SurfacePos(Wnd* w, bool client) {
  Wnd* top = TopLevelOf(w);
  POINT to = TopOrigin(top);
  RECT r = client ? ScreenClient(w) : ScreenRect(w);
  return {r.left - to.x, r.top - to.y};
}

// Reuses a finished view if there is one. It is reset to defaults first, so no flag such as `own`
// or `desktop` carries over from its earlier use.
DcView* NewView() {
  PaintState& p = P();
  DcView* v;
  if (!p.spare.empty()) {
    v = p.spare.back();
    p.spare.pop_back();
    *v = DcView();
  } else {
    v = new DcView();
  }
  p.views.push_back(v);
  return v;
}

// Returns null for a DC that is not open here, including one already released. Code that sends a
// message with a DC looks the view up again afterwards for this reason.
DcView* FindView(HDC dc) {
  for (DcView* v : P().views)
    if (v->dc == dc) return v;
  return nullptr;
}

// Only moves the view to the spare list. The DC and the visible region must already have been
// deleted, because NewView overwrites both handles.
void FreeView(DcView* v) {
  PaintState& p = P();
  auto it = std::find(p.views.begin(), p.views.end(), v);
  if (it != p.views.end()) p.views.erase(it);
  p.spare.push_back(v);
}

// A window shown through UpdateLayeredWindow keeps the picture it was given:
// what is painted into it afterwards goes nowhere, so its DCs clip everything.
static bool ShowsGivenPicture(Wnd* w) {
  Wnd* top = TopLevelOf(w);
  return top && top->layeredPicture && (top->exStyle & WS_EX_LAYERED);
}

// A DC drawing into w's top-level image, clipped to `clip` (adopted; surface coordinates).
HDC MakeDC(Wnd* w, bool client, HRGN clip) {
  if (clip && ShowsGivenPicture(w)) SetRectRgn(clip, 0, 0, 0, 0);
  Wnd* top = TopLevelOf(w);
  TopSurface* ts = EnsureSurface(top);
  DcView* v = NewView();
  // The surface description is copied and the pixels are shared. That is why EnsureSurface has to
  // update open views when it replaces the buffer.
  v->surf = ts->s;
  v->surf.origin = SurfacePos(w, client);
  v->surf.visible = clip;
  v->hwnd = w->h;
  v->top = top->h;
  // The DC keeps referring to this `surf`. BeginPaint and GetDCEx depend on that when they change
  // the fields of a lasting DC in place instead of creating another.
  v->dc = CreateSurfaceDC(&v->surf);
  return v->dc;
}

// Ends a DC and records what it may have changed. The order matters: whether anything was drawn is
// asked before the DC is deleted, and the visible region serves as the damage before it is deleted
// too.
void ReleaseView(DcView* v) {
  if (v->desktop) {
    PaintState& p = P();
    // The screen DC mostly serves for measuring text: the overlay goes to the
    // backend, which rebuilds its whole-screen window from it, only when drawn on.
    if (S().backend && SurfaceDCDrawn(v->dc)) {
      BackendImage img;
      img.pixels = p.overlay.s.pixels;
      img.width = p.overlay.s.width;
      img.height = p.overlay.s.height;
      img.stride = p.overlay.s.width;
      S().backend->PresentOverlay(img, {0, 0, img.width, img.height});
    }
  } else if (Wnd* top = W(v->top); top && SurfaceDCDrawn(v->dc)) {
    // A DC that only measured text changed no pixels: nothing to show anew.
    if (v->surf.visible) MarkDamage(top, v->surf.visible);
    else MarkDamage(top, RECT{0, 0, v->surf.width, v->surf.height});
  }
  DeleteDC(v->dc);
  if (v->surf.visible) DeleteObject(v->surf.visible);
  FreeView(v);
}

// A window waits for painting while its client area has an update region, an
// internal paint is asked for, or its frame is invalid: a frame around an empty
// client area is painted as well.
void AddToPaintList(Wnd* w) {
  // `paintCount` is the number of windows with `inPaintList` set, and the flag makes repeated
  // calls harmless to the count. Call this after changing `update`, `internalPaint` or
  // `needNcPaint`, or the count no longer tells whether painting waits.
  bool want = w->update || w->internalPaint || w->needNcPaint;
  if (want && !w->inPaintList) {
    w->inPaintList = true;
    ++S().paintCount;
  } else if (!want && w->inPaintList) {
    w->inPaintList = false;
    --S().paintCount;
  }
}

// A null `update` stands for nothing to paint. The paint count is not touched here, so the caller
// has to bring it up to date.
void ClearUpdate(Wnd* w) {
  if (w->update) {
    DeleteObject(w->update);
    w->update = nullptr;
  }
}

bool HasNonClient(Wnd* w) { return !(w->client == w->rect); }

// Adds (or removes) `rgn` (w's client coordinates; null: the whole client area) and
// walks into children as the flags say.
void UpdateRegionOf(Wnd* w, HRGN rgn, UINT flags, bool frameHit) {
  // A window that is hidden, has redraw turned off or sits under such an ancestor is left alone
  // with its whole subtree. For the others, the steps below handle the window itself first and
  // then repeat for its children with the area moved into their coordinates.
  if (!Paintable(w)) return;
  RECT cr{0, 0, w->client.Width(), w->client.Height()};
  HRGN area = NewRgn(cr);
  if (rgn) CombineRgn(area, area, rgn, RGN_AND);
  // Copying the region onto itself changes nothing but returns its type, which tells whether any
  // of the client area is hit. A window with an empty client area can still have its frame or an
  // internal paint requested below.
  bool nonEmpty = CombineRgn(area, area, nullptr, RGN_COPY) != NULLREGION;
  if (flags & RDW_INVALIDATE) {
    if (nonEmpty) {
      if (!w->update) w->update = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(w->update, w->update, area, RGN_OR);
      if (flags & RDW_ERASE) w->needErase = true;
    }
    if ((flags & RDW_FRAME) && frameHit && HasNonClient(w)) w->needNcPaint = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    if (w->update) {
      if (!rgn) {
        ClearUpdate(w);
      } else {
        CombineRgn(w->update, w->update, area, RGN_DIFF);
        RECT box;
        // A region emptied by the subtraction is dropped, because other code tests the pointer and
        // would still take the window for one that waits.
        if (GetRgnBox(w->update, &box) == NULLREGION) ClearUpdate(w);
      }
    }
    if (!w->update && (flags & RDW_NOERASE)) w->needErase = false;
    if (flags & RDW_NOFRAME) w->needNcPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  AddToPaintList(w);
  // RDW_ALLCHILDREN always descends and RDW_NOCHILDREN alone never does. With neither, the
  // window's own style decides: children are included unless WS_CLIPCHILDREN keeps the parent from
  // painting over them.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (children && w->firstChild && (nonEmpty || (flags & RDW_VALIDATE))) {
    HRGN kid = CreateRectRgn(0, 0, 0, 0);
    for (Wnd* c = w->firstChild; c; c = c->next) {
      if (!(c->style & WS_VISIBLE)) continue;
      // the part of the area over the child, in the child's client coordinates
      SetRectRgn(kid, c->rect.left, c->rect.top, c->rect.right, c->rect.bottom);
      // Children the area misses are skipped, except when the whole window is validated: then
      // `rgn` is null and children outside the client area are cleared as well.
      if (CombineRgn(kid, kid, area, RGN_AND) == NULLREGION && !(flags & RDW_VALIDATE && !rgn)) continue;
      // A child invalidated with its parent gets its frame invalidated too
      // where the area covers it: a parent that does not clip its children
      // paints over their frames.
      bool hitsFrame = true;
      if (rgn && (flags & RDW_INVALIDATE)) {
        // Whatever of the area remains after the child's client area is taken out lies on its
        // frame. For a child at {10,10,60,40} with client {12,12,58,38}, an area of {20,20,30,30}
        // leaves nothing, while {0,0,15,15} leaves a strip of border and the frame is repainted.
        HRGN rim = CreateRectRgn(c->client.left, c->client.top, c->client.right, c->client.bottom);
        hitsFrame = CombineRgn(rim, kid, rim, RGN_DIFF) != NULLREGION;
        DeleteObject(rim);
      }
      // Moved only after the frame test, which needs both regions in the parent's client
      // coordinates.
      OffsetRgn(kid, -(c->client.left), -(c->client.top));
      const UINT kidFlags = (flags & ~RDW_NOCHILDREN) | ((flags & RDW_INVALIDATE) ? RDW_FRAME : 0);
      UpdateRegionOf(c, rgn ? kid : nullptr, kidFlags, hitsFrame);
    }
    DeleteObject(kid);
  }
  DeleteObject(area);
}

// Repaints a frame by message. The flag is cleared before sending, so a request made by the
// handler is kept for a later round. The parameter 1 asks for the entire frame. The handler may
// destroy the window, so callers look the handle up again before they go on with it.
void SendNcPaint(HWND h) {
  Wnd* w = W(h);
  if (!w) return;
  w->needNcPaint = false;
  AddToPaintList(w);
  if (!HasNonClient(w) || !Paintable(w)) return;
  Send(h, WM_NCPAINT, 1, 0);
}

// Sends WM_ERASEBKGND now for a window that waits for it.
void EraseNow(HWND h) {
  Wnd* w = W(h);
  if (!w || !w->needErase) return;
  w->needErase = false;
  // Without an update region there is nothing to erase, and the request is dropped. BeginPaint
  // also clears `needErase`, so one request leads to one erase message, whichever of the two comes
  // first.
  if (!w->update || !Paintable(w)) return;
  // The DC is clipped to the visible part of the update region, so erasing leaves pixels that are
  // still valid alone.
  HRGN clip = VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0, false);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(upd, w->update, nullptr, RGN_COPY);
  POINT sp = SurfacePos(w, true);
  OffsetRgn(upd, sp.x, sp.y);
  CombineRgn(clip, clip, upd, RGN_AND);
  DeleteObject(upd);
  HDC dc = MakeDC(w, true, clip);
  Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (DcView* v = FindView(dc)) ReleaseView(v);
}

// Hands the damaged parts of all top-level images to the backend. The flag and the list are taken
// over before presenting, so damage marked in the meantime waits for the next flush. With no
// backend the damage is simply discarded.
void FlushPresents() {
  State& s = S();
  if (!s.desktop) return;
  for (Wnd* c = s.desktop->firstChild; c; c = c->next) {
    TopSurface* t = c->surface;
    if (!t || !t->dirty) continue;
    t->dirty = false;
    std::vector<RECT> damage;
    damage.swap(t->damage);
    if (!s.backend) continue;
    BackendImage img;
    img.pixels = t->s.pixels;
    img.width = t->s.width;
    img.height = t->s.height;
    img.stride = t->s.width;
    for (const RECT& r : damage) {
      // Damage may reach past the image, and the backend is given only rectangles inside it.
      const RECT d = Intersect(r, {0, 0, t->s.width, t->s.height});
      if (!Empty(d)) s.backend->Present(reinterpret_cast<BackendWindowId>(c->h), img, d);
    }
  }
}

// Walks the tree depth first, a parent before its children and upper siblings before lower ones.
// `inFilter` becomes true at the filter window and stays true below it, so a filter admits that
// window with its descendants; a null filter admits all.
Wnd* FindPaintWindow(Wnd* w, HWND filter, bool inFilter) {
  for (Wnd* c = w->firstChild; c; c = c->next) {
    if (!(c->style & WS_VISIBLE)) continue;
    bool in = inFilter || !filter || c->h == filter;
    // A window with just an invalid frame gets WM_NCPAINT here and no WM_PAINT. One that also
    // waits for client painting has its frame drawn by BeginPaint.
    if (in && c->needNcPaint && !c->update && !c->internalPaint) SendNcPaint(c->h);
    if (in && (c->update || c->internalPaint)) return c;
    if (Wnd* r = FindPaintWindow(c, filter, in)) return r;
  }
  return nullptr;
}

// Paints a window now by direct message, with its descendants if asked. Handlers can destroy or
// reorder windows, so handles are collected instead of pointers and looked up again after each
// message.
void UpdateTree(HWND h, bool children) {
  Wnd* w = W(h);
  if (!w || !Paintable(w)) return;
  if (w->needNcPaint && !w->update) SendNcPaint(h);
  if ((w = W(h)) && (w->update || w->internalPaint)) Send(h, WM_PAINT);
  if (!children || !(w = W(h))) return;
  std::vector<HWND> kids;
  for (Wnd* c = w->firstChild; c; c = c->next) kids.push_back(c->h);
  for (HWND k : kids) UpdateTree(k, true);
}

// Draws the classic frame, caption and scroll bars into a DC whose origin is the window's corner.
void DrawNonClient(Wnd* w, HDC dc) {
  // `r` is the space still free. Border, caption, menu bar and client edge each draw along its rim
  // and shrink it, so their order here fixes the layout from the outside in.
  RECT wr{0, 0, w->rect.Width(), w->rect.Height()};
  bool active = w->ncActive;
  RECT r = wr;
  // The raised edge takes two pixels on each side and the two rings one each, four in all: a
  // window 100 wide leaves `r` running from 4 to 96.
  if (w->style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH b = GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    for (int i = 0; i < 2; ++i) {
      FrameRect(dc, &r, b);
      r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  CaptionLayout cap = GetCaptionLayout(w);
  if (cap.present) {
    RECT bar = cap.bar;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // One row under the caption, in the face colour. What follows starts below it, at
    // `line.bottom`.
    RECT line{bar.left, bar.bottom, bar.right, bar.bottom + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
    PaintState& p = P();
    if (!p.captionFont) {
      NONCLIENTMETRICSA m;
      SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
      p.captionFont = CreateFontIndirectA(&m.lfCaptionFont);
    }
    HGDIOBJ oldFont = SelectObject(dc, p.captionFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // The title runs from two pixels after the icon, or after the bar's left edge, to two pixels
    // before the first button. With a bar from 4 to 196, no icon and the minimize button at 140,
    // it gets 6 to 138. Longer text ends in an ellipsis.
    RECT tr{(Empty(cap.icon) ? bar.left + 2 : cap.icon.right + 2), bar.top,
            (Empty(cap.min) ? (Empty(cap.close) ? bar.right : cap.close.left) : cap.min.left) - 2, bar.bottom};
    if (!w->text.empty())
      DrawTextA(dc, w->text.c_str(), int(w->text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    if (!Empty(cap.close)) {
      RECT b = cap.close;
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE | ((w->cls && (w->cls->style & CS_NOCLOSE)) ? DFCS_INACTIVE : 0));
    }
    if (!Empty(cap.max)) {
      RECT b = cap.max;
      // A maximized window shows the restore symbol instead. Without WS_MAXIMIZEBOX the button is
      // still drawn, but greyed; the minimize button follows the same pattern.
      DrawFrameControl(dc, &b, DFC_CAPTION, ((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                                (!(w->style & WS_MAXIMIZEBOX) ? DFCS_INACTIVE : 0));
    }
    if (!Empty(cap.min)) {
      RECT b = cap.min;
      DrawFrameControl(dc, &b, DFC_CAPTION, ((w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                                                (!(w->style & WS_MINIMIZEBOX) ? DFCS_INACTIVE : 0));
    }
    r.top = line.bottom;
  }
  if (w->menu && IsTopLevel(w) && !(w->style & WS_CHILD)) {
    // The menu bar takes 19 rows directly below the caption, or below the border when there is no
    // caption.
    RECT mb{r.left, r.top, r.right, r.top + 19};
    DrawMenuBar(w, dc, mb);
    r.top = mb.bottom;
  }
  // Drawn after caption and menu, so the sunken edge surrounds just the remaining space.
  if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  ScrollNcPaint(w, dc);
}

}  // namespace

// Whether a window's drawing reaches the screen (visible, redraw on, not locked).
bool Paintable(Wnd* w) {
  // The walk ends at the desktop, whose own style does not count. A null window is not paintable.
  for (Wnd* p = w; p && p != S().desktop; p = p->parent)
    if (!(p->style & WS_VISIBLE) || p->redrawOff) return false;
  return w != nullptr;
}

// Whether a WM_PAINT can be retrieved: a window waits for painting and it and
// its ancestors are visible. A hidden window keeps its update region without
// making the queue report work, so a program whose windows are all hidden
// sleeps instead of looking for a paint that never comes.
static bool PaintableWaiting(const Wnd* w) {
  for (const Wnd* c = w->firstChild; c; c = c->next) {
    if (!(c->style & WS_VISIBLE)) continue;
    if (c->update || c->internalPaint || c->needNcPaint || PaintableWaiting(c)) return true;
  }
  return false;
}
// The count is the cheap test. It can include windows that are hidden now, so the tree walk has
// the last word.
bool AnyPaintPending() { return S().paintCount > 0 && PaintableWaiting(S().desktop); }

// Builds a WM_PAINT message instead of taking one from a queue. Nothing is cleared here, so the
// same window is reported again until BeginPaint or a validation removes its update region.
bool NextPaintMessage(MSG* out, HWND filter) {
  State& s = S();
  if (s.paintCount <= 0) {
    // With no window left to paint, the images are complete and go to the backend. Presenting
    // earlier could show half-painted windows.
    FlushPresents();
    return false;
  }
  Wnd* w = FindPaintWindow(s.desktop, filter, false);
  if (!w) {
    FlushPresents();
    return false;
  }
  *out = MSG();
  out->hwnd = w->h;
  out->message = WM_PAINT;
  out->time = Now();
  out->pt = s.cursor;
  return true;
}

// Decides what to repaint after a window was moved, sized, shown, hidden or reordered. The window
// already has its new rectangles; the old ones come as arguments, for a child in its parent's
// client coordinates.
void InvalidateForGeometry(Wnd* w, const RECT& oldRect, const RECT& oldClient, UINT flags, bool wasVisible) {
  HWND h = w->h;
  bool top = IsTopLevel(w);
  bool visible = (w->style & WS_VISIBLE) != 0;
  bool sized = oldRect.Width() != w->rect.Width() || oldRect.Height() != w->rect.Height();
  bool moved = oldRect.left != w->rect.left || oldRect.top != w->rect.top;
  bool clientChanged = !(oldClient == w->client) || sized;
  Wnd* parent = w->parent;
  const UINT all = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (!top && parent && wasVisible && ((flags & SWP_HIDEWINDOW) || moved || sized || !(flags & SWP_NOZORDER))) {
    // what the window covered shows the parent and the siblings below, their
    // frames (borders, captions, tab strips) as well as their client areas
    HRGN r = NewRgn(Offset(oldRect, -parent->client.left + parent->client.left, 0));
    SetRectRgn(r, oldRect.left, oldRect.top, oldRect.right, oldRect.bottom);
    UpdateRegionOf(parent, r, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, false);
    DeleteObject(r);
  }
  // A window hidden by the change needs no painting itself; what it uncovered was invalidated
  // above.
  if (!visible) return;
  if (top && (sized || !w->surface)) EnsureSurface(w);
  // A moved child lands on other pixels of the shared image and must be drawn again in full. A
  // top-level window that only moves takes its image along and needs nothing.
  if ((flags & SWP_SHOWWINDOW) || (!top && (moved || sized))) {
    UpdateRegionOf(w, nullptr, all, true);
    return;
  }
  if (sized || (flags & SWP_FRAMECHANGED) || clientChanged) {
    // Old pixels are kept only if they still fit. A changed frame, a class that asks for redraw on
    // a change of width or height, or a client area shifted within the window makes everything
    // invalid.
    bool whole = (flags & SWP_FRAMECHANGED) ||
                 (w->cls && (((w->cls->style & CS_HREDRAW) && oldRect.Width() != w->rect.Width()) ||
                             ((w->cls->style & CS_VREDRAW) && oldRect.Height() != w->rect.Height()))) ||
                 !(oldClient.left - oldRect.left == w->client.left - w->rect.left &&
                   oldClient.top - oldRect.top == w->client.top - w->rect.top);
    if (whole) {
      UpdateRegionOf(w, nullptr, all, true);
    } else {
      // only the newly uncovered part of the client area
      HRGN r = NewRgn({0, 0, w->client.Width(), w->client.Height()});
      HRGN old = NewRgn({0, 0, oldClient.Width(), oldClient.Height()});
      CombineRgn(r, r, old, RGN_DIFF);
      UpdateRegionOf(w, r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true);
      DeleteObject(r);
      DeleteObject(old);
      if (HasNonClient(w)) {
        w->needNcPaint = true;
        AddToPaintList(w);
      }
    }
  }
  (void)h;
}

void PaintWindowNow(HWND h) {
  Wnd* w = W(h);
  if (!w) return;
  if (w->needNcPaint) SendNcPaint(h);
  EraseNow(h);
}

// Drops all painting state of a window that goes away. The count is corrected first because
// ClearUpdate does not touch it, and the window's own DC is closed before the loop over DCs that
// others still hold.
void PaintFreeWindow(Wnd* w) {
  State& s = S();
  if (w->inPaintList) {
    w->inPaintList = false;
    --s.paintCount;
  }
  ClearUpdate(w);
  if (w->windowRgn) {
    DeleteObject(w->windowRgn);
    w->windowRgn = nullptr;
  }
  if (w->ownDC) {
    if (DcView* v = FindView(w->ownDC)) {
      DeleteDC(v->dc);
      if (v->surf.visible) DeleteObject(v->surf.visible);
      FreeView(v);
    }
    w->ownDC = nullptr;
  }
  // DCs still held for the window stop drawing anywhere
  for (DcView* v : P().views)
    if (v->hwnd == w->h || v->top == w->h) {
      // An empty visible region, unlike a null one, clips everything.
      if (!v->surf.visible) v->surf.visible = CreateRectRgn(0, 0, 0, 0);
      else SetRectRgn(v->surf.visible, 0, 0, 0, 0);
      if (v->top == w->h) {
        // These DCs can still be used after the image is deleted below. They are pointed at a
        // single static pixel so that their pixel pointer remains valid.
        static std::uint32_t dummy;
        v->surf.pixels = &dummy;
        v->surf.width = v->surf.height = 1;
        v->surf.stride = 4;
      }
    }
  if (w->surface) {
    delete w->surface;
    w->surface = nullptr;
  }
  if (s.lockedWindow == w->h) s.lockedWindow = nullptr;
}

void PaintTopLevelChanged(Wnd* w) {
  if (!IsTopLevel(w) && w->surface) {
    delete w->surface;
    w->surface = nullptr;
  }
}

void PaintZOrderChanged() {}

void DefNcPaint(HWND h, HRGN rgn) {
  Wnd* w = W(h);
  if (!w || !HasNonClient(w) || !Paintable(w)) return;
  HRGN clip = VisibleRegion(w, false, false, false);
  Wnd* top = TopLevelOf(w);
  POINT to = TopOrigin(top);
  // never over the client area
  RECT cr = Offset(ScreenClient(w), -to.x, -to.y);
  HRGN c = NewRgn(cr);
  CombineRgn(clip, clip, c, RGN_DIFF);
  // Null and the value 1 both stand for the whole frame; anything else is a region in screen
  // coordinates. It is copied, so it remains the caller's.
  if (rgn && reinterpret_cast<std::uintptr_t>(rgn) != 1) {
    CombineRgn(c, rgn, nullptr, RGN_COPY);  // screen coordinates
    OffsetRgn(c, -to.x, -to.y);
    CombineRgn(clip, clip, c, RGN_AND);
  }
  DeleteObject(c);
  HDC dc = MakeDC(w, false, clip);
  DrawNonClient(w, dc);
  if (DcView* v = FindView(dc)) ReleaseView(v);
}

void DefNcActivateRedraw(HWND h) {
  Wnd* w = W(h);
  if (w && Paintable(w) && HasNonClient(w)) DefNcPaint(h, reinterpret_cast<HRGN>(1));
}

// Returns 0 when the class has no brush. BeginPaint then sets `fErase`, which tells the program to
// erase by itself.
LRESULT DefEraseBackground(HWND h, HDC dc) {
  Wnd* w = W(h);
  if (!w || !dc || !w->cls || !w->cls->brush) return 0;
  RECT r{0, 0, w->client.Width(), w->client.Height()};
  FillRect(dc, &r, w->cls->brush);
  return 1;
}

// Draws nothing itself, but BeginPaint clears the update region. Without this pair the same
// WM_PAINT would be generated again and again.
void DefPaint(HWND h) {
  PAINTSTRUCT ps;
  if (BeginPaint(h, &ps)) EndPaint(h, &ps);
}

// Draws a window into a foreign DC whose origin is the window's corner. The frame comes first,
// then the origin moves to the client corner and the clip is narrowed to the client area. The
// saved state is restored at the end, so the caller's origin and clip survive.
void DefPrint(HWND h, HDC dc, UINT flags) {
  Wnd* w = W(h);
  if (!w || !dc) return;
  if ((flags & PRF_CHECKVISIBLE) && !IsReallyVisible(w)) return;
  int saved = SaveDC(dc);
  if ((flags & PRF_NONCLIENT) && HasNonClient(w)) DrawNonClient(w, dc);
  POINT off{w->client.left - w->rect.left, w->client.top - w->rect.top};
  OffsetViewportOrgEx(dc, off.x, off.y, nullptr);
  IntersectClipRect(dc, 0, 0, w->client.Width(), w->client.Height());
  if (flags & PRF_ERASEBKGND) Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if ((flags & PRF_CLIENT) && W(h)) Send(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), LPARAM(flags));
  if ((flags & PRF_CHILDREN) && (w = W(h))) {
    std::vector<HWND> kids;
    // The lower children are printed first and the upper ones over them, as no region clips
    // overlapping siblings here.
    for (Wnd* c = w->lastChild; c; c = c->prev) kids.push_back(c->h);  // bottom first
    for (HWND k : kids) {
      Wnd* c = W(k);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      int s2 = SaveDC(dc);
      // A child's rectangle is relative to the parent's client corner, where the origin now is, so
      // its left and top are the whole shift.
      OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, nullptr);
      IntersectClipRect(dc, 0, 0, c->rect.Width(), c->rect.Height());
      Send(k, WM_PRINT, reinterpret_cast<WPARAM>(dc), LPARAM(flags | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT));
      RestoreDC(dc, s2);
    }
  }
  RestoreDC(dc, saved);
}

void RegisterLayeredEntries(std::map<std::string, void*>& e) {
  e["SetLayeredWindowAttributes"] = reinterpret_cast<void*>(&SetLayeredWindowAttributes);
  e["UpdateLayeredWindow"] = reinterpret_cast<void*>(&UpdateLayeredWindow);
}

// Draws the overlay's XOR content over a screen image (used by screenshots).
const TopSurface* OverlaySurface() { return P().overlay.s.pixels ? &P().overlay : nullptr; }

}  // namespace pvwin

using namespace pvwin;

// The result points into the window's own buffer and is not a copy. It holds until the window is
// resized or destroyed. A window without an image gives an empty BackendImage.
BackendImage BackendWindowImage(BackendWindowId id) {
  BackendImage img;
  Wnd* w = W(reinterpret_cast<HWND>(id));
  if (!w || !w->surface || !w->surface->s.pixels) return img;
  const Surface& s = w->surface->s;
  img.pixels = s.pixels;
  img.width = s.width;
  img.height = s.height;
  img.stride = s.width;
  return img;
}

// Turns the pending update into a clipped DC. The frame is drawn first; then the update region is
// copied into the clip and cleared before WM_ERASEBKGND goes out, so that anything the handler
// invalidates counts for the next paint.
HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  Wnd* w = W(h);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT();
  HideCaretForPaint(h);
  if (w->needNcPaint) {
    SendNcPaint(h);
    if (!(w = W(h))) return nullptr;
  }
  HRGN clip = VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0, false);
  RECT paint{0, 0, 0, 0};
  if (w->update) {
    HRGN upd = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(upd, w->update, nullptr, RGN_COPY);
    // The box is read while the region is still in client coordinates, as `rcPaint` requires. Only
    // then is the region moved into the image's coordinates to cut the clip.
    GetRgnBox(upd, &paint);
    POINT sp = SurfacePos(w, true);
    OffsetRgn(upd, sp.x, sp.y);
    CombineRgn(clip, clip, upd, RGN_AND);
    DeleteObject(upd);
  } else {
    // Called without a pending update, BeginPaint still returns a DC, but one that draws nowhere,
    // with an empty `rcPaint`.
    SetRectRgn(clip, 0, 0, 0, 0);
  }
  ps->rcPaint = Intersect(paint, {0, 0, w->client.Width(), w->client.Height()});
  ClearUpdate(w);
  w->internalPaint = false;
  AddToPaintList(w);
  bool erase = w->needErase;
  w->needErase = false;
  HDC dc;
  if (w->ownDC) {
    DcView* v = FindView(w->ownDC);
    // The lasting DC is brought up to date in place, as the image may have been reallocated or the
    // window moved since it was last used. Its old region is deleted because the view takes over
    // `clip`.
    if (v->surf.visible) DeleteObject(v->surf.visible);
    TopSurface* ts = EnsureSurface(TopLevelOf(w));
    v->surf.pixels = ts->s.pixels;
    v->surf.width = ts->s.width;
    v->surf.height = ts->s.height;
    v->surf.stride = ts->s.stride;
    v->surf.origin = SurfacePos(w, true);
    if (ShowsGivenPicture(w)) SetRectRgn(clip, 0, 0, 0, 0);
    v->surf.visible = clip;
    dc = w->ownDC;
  } else {
    dc = MakeDC(w, true, clip);
  }
  ps->hdc = dc;
  // A handler that returns 0 has not erased, so `fErase` leaves the job to the program.
  if (erase) ps->fErase = Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Releasing marks what was painted as damaged. The caret hidden by BeginPaint comes back after
  // that, on top of the finished content.
  ReleaseDC(h, ps->hdc);
  ShowCaretAfterPaint(h);
  return TRUE;
}

// The common route for invalidating, validating and painting at once. `rect` and `rgn` are in
// client coordinates and `rgn` takes precedence; with neither, the whole client area is meant. A
// null window stands for all top-level windows.
BOOL RedrawWindow(HWND h, const RECT* rect, HRGN rgn, UINT flags) {
  State& s = S();
  Wnd* w = h ? W(h) : nullptr;
  if (h && !w) return FALSE;
  if (!w) {
    // the desktop: every top-level window
    std::vector<HWND> tops;
    if (s.desktop)
      for (Wnd* c = s.desktop->firstChild; c; c = c->next) tops.push_back(c->h);
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    HRGN area = nullptr;
    if (rgn) {
      area = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(area, rgn, nullptr, RGN_COPY);
    } else if (rect) {
      area = NewRgn(*rect);
    }
    UpdateRegionOf(w, area, flags, true);
    if (area) DeleteObject(area);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME) && !rect && !rgn && HasNonClient(w) && Paintable(w)) {
      w->needNcPaint = true;
      AddToPaintList(w);
    }
  }
  if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) {
    std::vector<HWND> list{h};
    bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
    // The list grows while it is walked, so it ends up holding the window and all its descendants,
    // parents before their children.
    if (children)
      for (std::size_t i = 0; i < list.size(); ++i)
        if (Wnd* x = W(list[i]))
          for (Wnd* c = x->firstChild; c; c = c->next) list.push_back(c->h);
    for (HWND x : list) {
      if (flags & RDW_UPDATENOW) {
        // Children are already in the list, so the recursion of UpdateTree is not wanted here.
        UpdateTree(x, false);
      } else {
        Wnd* xw = W(x);
        if (!xw) continue;
        if (xw->needNcPaint) SendNcPaint(x);
        EraseNow(x);
      }
    }
    FlushPresents();
  }
  return TRUE;
}

// A null window repaints all top-level windows, frames included, and erases whatever `erase` says.
BOOL InvalidateRect(HWND h, const RECT* r, BOOL erase) {
  if (!h) return RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return RedrawWindow(h, r, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(h, nullptr, erase);
  return RedrawWindow(h, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Validation stops at the window itself: its children keep their update regions.
BOOL ValidateRect(HWND h, const RECT* r) { return RedrawWindow(h, r, nullptr, RDW_VALIDATE | RDW_NOCHILDREN); }
BOOL ValidateRgn(HWND h, HRGN rgn) { return RedrawWindow(h, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL GetUpdateRect(HWND h, RECT* r, BOOL erase) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  // The box is taken before any message goes out, because handlers may change the update region.
  // The result describes the state at the time of the call, in client coordinates.
  RECT box{0, 0, 0, 0};
  if (w->update) GetRgnBox(w->update, &box);
  if (r) *r = box;
  if (erase && w->update) {
    if (w->needNcPaint) SendNcPaint(h);
    EraseNow(h);
  }
  return !Empty(box);
}

int GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
  Wnd* w = W(h);
  if (!w || !rgn) return ERROR;
  int type;
  if (w->update) type = CombineRgn(rgn, w->update, nullptr, RGN_COPY);
  else type = SetRectRgn(rgn, 0, 0, 0, 0) ? NULLREGION : ERROR;
  if (erase && w->update) {
    if (w->needNcPaint) SendNcPaint(h);
    EraseNow(h);
  }
  return type;
}

BOOL UpdateWindow(HWND h) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  UpdateTree(h, false);
  FlushPresents();
  return TRUE;
}

// Narrows a DC's visible region (surface coordinates, the top-level window at
// `to` on the screen) by the caller's region in screen coordinates.
static void ApplyClipRegion(HRGN vis, POINT to, HRGN clipRgn, DWORD flags) {
  // The value 1 is a marker for the whole window, not a region handle, and must not reach the
  // region functions.
  if (!clipRgn || !(flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) || reinterpret_cast<std::uintptr_t>(clipRgn) == 1)
    return;
  HRGN c = CreateRectRgn(0, 0, 0, 0);
  // The caller keeps ownership of `clipRgn`; only the copy is shifted.
  CombineRgn(c, clipRgn, nullptr, RGN_COPY);
  OffsetRgn(c, -to.x, -to.y);
  CombineRgn(vis, vis, c, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
  DeleteObject(c);
}

// Serves three cases: the desktop gets a new DC on the overlay, a client request for a window with
// its own DC gets that DC refreshed, and anything else gets a new DC. `clipRgn` is copied, not
// taken over.
HDC GetDCEx(HWND h, HRGN clipRgn, DWORD flags) {
  State& s = S();
  PaintState& p = P();
  Wnd* w = h ? W(h) : nullptr;
  if (h && !w) return nullptr;
  if (!w || w == s.desktop) {
    // the desktop: an overlay above every window, where XOR drawing shows and undoes itself
    TopSurface& ov = Overlay();
    DcView* v = NewView();
    v->surf = ov.s;
    v->surf.origin = {0, 0};
    v->surf.visible = nullptr;
    v->desktop = true;
    v->hwnd = nullptr;
    v->dc = CreateSurfaceDC(&v->surf);
    (void)p;
    return v->dc;
  }
  // DCX_WINDOW and DCX_CACHE go past the lasting DC. GetDC relies on this when it creates that DC
  // in the first place.
  if (w->ownDC && !(flags & (DCX_WINDOW | DCX_CACHE))) {
    DcView* v = FindView(w->ownDC);
    // Windows above may have moved since the last use, so the visible region is worked out again
    // each time, along with pixel pointer and origin.
    if (v->surf.visible) DeleteObject(v->surf.visible);
    TopSurface* ts = EnsureSurface(TopLevelOf(w));
    v->surf.pixels = ts->s.pixels;
    v->surf.width = ts->s.width;
    v->surf.height = ts->s.height;
    v->surf.stride = ts->s.stride;
    v->surf.origin = SurfacePos(w, true);
    v->surf.visible = VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0, false);
    ApplyClipRegion(v->surf.visible, TopOrigin(TopLevelOf(w)), clipRgn, flags);
    if (ShowsGivenPicture(w)) SetRectRgn(v->surf.visible, 0, 0, 0, 0);
    return w->ownDC;
  }
  bool window = (flags & DCX_WINDOW) != 0;
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  HRGN vis = VisibleRegion(w, !window, clipChildren, (flags & DCX_CLIPSIBLINGS) != 0,
                           (flags & DCX_LOCKWINDOWUPDATE) != 0);
  Wnd* top = TopLevelOf(w);
  POINT to = TopOrigin(top);
  ApplyClipRegion(vis, to, clipRgn, flags);
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    HRGN c = CreateRectRgn(0, 0, 0, 0);
    if (w->update) {
      CombineRgn(c, w->update, nullptr, RGN_COPY);
      // The update region is kept in client coordinates and has to be moved into the image's
      // before it can be combined with `vis`. With no update, `c` stays empty: intersecting then
      // leaves nothing and excluding changes nothing.
      POINT sp = SurfacePos(w, true);
      OffsetRgn(c, sp.x, sp.y);
    }
    CombineRgn(vis, vis, c, (flags & DCX_INTERSECTUPDATE) ? RGN_AND : RGN_DIFF);
    DeleteObject(c);
    if (flags & DCX_VALIDATE) ValidateRect(h, nullptr);
  }
  return MakeDC(w, !window, vis);
}

HDC GetDC(HWND h) {
  Wnd* w = h ? W(h) : nullptr;
  if (h && !w) return nullptr;
  // The first request for a CS_OWNDC window creates its lasting DC. The call at the end then finds
  // `ownDC` set and returns that same handle, as later calls do.
  if (w && w->cls && (w->cls->style & CS_OWNDC) && !w->ownDC) {
    HDC dc = GetDCEx(h, nullptr, DCX_CACHE);
    if (DcView* v = FindView(dc)) v->own = true;
    w->ownDC = dc;
  }
  return GetDCEx(h, nullptr, 0);
}

HDC GetWindowDC(HWND h) { return GetDCEx(h, nullptr, DCX_WINDOW | DCX_CACHE); }

int ReleaseDC(HWND, HDC dc) {
  DcView* v = FindView(dc);
  if (!v) return 0;
  // A lasting DC is not closed. What was drawn with it is marked as damaged, or it would not reach
  // the screen.
  if (v->own) {
    if (Wnd* top = W(v->top))
      if (v->surf.visible && SurfaceDCTakeDrawn(dc)) MarkDamage(top, v->surf.visible);
    return 1;
  }
  ReleaseView(v);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  DcView* v = FindView(dc);
  return v ? v->hwnd : nullptr;
}

BOOL LockWindowUpdate(HWND h) {
  State& s = S();
  if (h) {
    // Only one window can be locked at a time. A lock whose window no longer exists does not count
    // and may be replaced.
    if (s.lockedWindow && W(s.lockedWindow)) return FALSE;
    if (!W(h)) return FALSE;
    s.lockedWindow = h;
    return TRUE;
  }
  HWND old = s.lockedWindow;
  s.lockedWindow = nullptr;
  // Drawing was clipped away during the lock, so the image is out of date and the whole tree is
  // invalidated.
  if (W(old)) RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

// Moves pixels within the client area and works out what must be repainted. All rectangles are in
// client coordinates. `uncovered` starts as the scrolled area within the clip and loses the part
// that received valid pixels; the rest is returned, reported through `update` and `updateRect`,
// and invalidated if the flags ask for it.
int ScrollWindowEx(HWND h, int dx, int dy, const RECT* scroll, const RECT* clipRect, HRGN update, RECT* updateRect,
                   UINT flags) {
  Wnd* w = W(h);
  if (!w) return ERROR;
  RECT cr{0, 0, w->client.Width(), w->client.Height()};
  RECT area = scroll ? Intersect(*scroll, cr) : cr;
  RECT clip = clipRect ? Intersect(*clipRect, cr) : cr;
  // what can be copied: the visible part of the area, moved, within the clip
  HRGN uncovered = NewRgn(Intersect(area, clip));
  // A caret over the pixels that move is hidden while they move, or its
  // inverted bar would be copied along (or covered) and the next erase would
  // invert the wrong pixels; one in the scrolled area moves with the content.
  const RECT caretRect = CaretRect();
  const bool caretHidden = (dx || dy) && CaretOwner() == h &&
                           (!Empty(Intersect(caretRect, area)) || !Empty(Intersect(caretRect, Offset(area, dx, dy))));
  if (caretHidden) HideCaret(h);
  // Runs at both exits after this point, so a caret hidden here is shown again even if the window
  // was destroyed on the way.
  auto restoreCaret = [&] {
    if (!caretHidden) return;
    if (caretRect.left >= area.left && caretRect.left < area.right && caretRect.top >= area.top &&
        caretRect.top < area.bottom)
      SetCaretPos(caretRect.left + dx, caretRect.top + dy);
    ShowCaret(h);
  };
  if (Paintable(w) && (dx || dy)) {
    HRGN vis = VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0, false);
    POINT sp = SurfacePos(w, true);
    OffsetRgn(vis, -sp.x, -sp.y);  // client coordinates
    HRGN src = NewRgn(area);
    // Only visible source pixels are worth copying. Where a hidden part would land, nothing valid
    // arrives, and that place stays in `uncovered`.
    CombineRgn(src, src, vis, RGN_AND);
    OffsetRgn(src, dx, dy);
    // Scrolling a 100x80 area up by 10 moves the source to {0,-10,100,70}; cut to the area it is
    // {0,0,100,70}. Taking that out of `uncovered` leaves {0,70,100,80}, the strip to repaint.
    HRGN dst = NewRgn(Intersect(area, clip));
    CombineRgn(dst, dst, src, RGN_AND);
    CombineRgn(dst, dst, vis, RGN_AND);
    // the pixels: copy the whole moved rectangle through the destination region
    Wnd* top = TopLevelOf(w);
    TopSurface* ts = EnsureSurface(top);
    RECT srcRect = Offset(area, sp.x, sp.y);
    HRGN dstSurf = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(dstSurf, dst, nullptr, RGN_COPY);
    OffsetRgn(dstSurf, sp.x, sp.y);
    // moved in place: the copy runs in the order that reads every row and
    // column before it is overwritten
    srcRect = Intersect(srcRect, {0, 0, ts->s.width, ts->s.height});
    if (srcRect.Width() > 0 && srcRect.Height() > 0)
      SurfaceCopyClipped(&ts->s, srcRect.left + dx, srcRect.top + dy, &ts->s, srcRect, dstSurf);
    MarkDamage(top, dstSurf);
    DeleteObject(dstSurf);
    CombineRgn(uncovered, uncovered, dst, RGN_DIFF);
    DeleteObject(src);
    DeleteObject(dst);
    DeleteObject(vis);
    // a pending update moves with the content
    if (w->update) {
      // The part of the update inside the area is lifted out, shifted and put back, cut to the
      // area and clip. A pending {0,40,100,50} scrolled up by 10 becomes {0,30,100,40}; without
      // this, stale pixels would move on and count as valid.
      HRGN inArea = NewRgn(area);
      CombineRgn(inArea, inArea, w->update, RGN_AND);
      CombineRgn(w->update, w->update, inArea, RGN_DIFF);
      OffsetRgn(inArea, dx, dy);
      HRGN a2 = NewRgn(Intersect(area, clip));
      CombineRgn(inArea, inArea, a2, RGN_AND);
      CombineRgn(w->update, w->update, inArea, RGN_OR);
      DeleteObject(inArea);
      DeleteObject(a2);
    }
  } else if (!dx && !dy) {
    // Without movement nothing is uncovered. When the window cannot be painted but is scrolled,
    // the full area stays uncovered instead, since no pixels were moved.
    SetRectRgn(uncovered, 0, 0, 0, 0);
  }
  // With a scroll rectangle only the children touching it move along; without one, all do. The
  // handles are collected first because moving a window can run code that changes the child list.
  if ((flags & SW_SCROLLCHILDREN) && (dx || dy)) {
    std::vector<HWND> kids;
    for (Wnd* c = w->firstChild; c; c = c->next) {
      RECT r = {c->rect.left - w->client.left + w->client.left, c->rect.top, c->rect.right, c->rect.bottom};
      if (!scroll || !Empty(Intersect(r, area))) kids.push_back(c->h);
    }
    for (HWND k : kids) {
      Wnd* c = W(k);
      if (!c) continue;
      // Moved without redraw, as the parent's invalidation is handled below. The child itself is
      // then invalidated in full.
      SetWindowPosImpl(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if ((c = W(k))) UpdateRegionOf(c, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, true);
    }
  }
  if (!(w = W(h))) {
    DeleteObject(uncovered);
    restoreCaret();
    return ERROR;
  }
  // The copy onto itself serves to get the region's type, which is the return value.
  int type = CombineRgn(uncovered, uncovered, nullptr, RGN_COPY);
  if (update) CombineRgn(update, uncovered, nullptr, RGN_COPY);
  if (updateRect) GetRgnBox(uncovered, updateRect);
  if (flags & (SW_INVALIDATE | SW_ERASE)) {
    UpdateRegionOf(w, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                                     ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0), true);
  } else if (w->update) {
    AddToPaintList(w);
  }
  DeleteObject(uncovered);
  restoreCaret();
  return type;
}

// Children move along only when the whole client area is scrolled, that is, without a scroll
// rectangle.
BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(h, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
  RECT r;
  if (scroll) r = *scroll;
  else GetClipBox(dc, &r);
  RECT c = clip ? Intersect(*clip, r) : r;
  BitBlt(dc, r.left + dx, r.top + dy, r.Width(), r.Height(), dc, r.left, r.top, SRCCOPY);
  HRGN unc = NewRgn(c);
  HRGN moved = NewRgn(Intersect(Offset(r, dx, dy), c));
  // What the moved rectangle does not cover is uncovered: shifting {0,0,100,50} right by 10 covers
  // {10,0,100,50} and leaves {0,0,10,50}. It is reported to the caller and not invalidated.
  CombineRgn(unc, unc, moved, RGN_DIFF);
  if (update) CombineRgn(update, unc, nullptr, RGN_COPY);
  if (updateRect) GetRgnBox(unc, updateRect);
  DeleteObject(unc);
  DeleteObject(moved);
  return TRUE;
}

// Takes ownership of `rgn` and deletes the previous shape, so the caller must not use or delete
// the handle afterwards. The region is relative to the window's corner, and null removes the
// shape.
int SetWindowRgn(HWND h, HRGN rgn, BOOL redraw) {
  Wnd* w = W(h);
  if (!w) return 0;
  RECT old = w->rect;
  if (w->windowRgn) DeleteObject(w->windowRgn);
  w->windowRgn = rgn;
  if (IsTopLevel(w) && S().backend) {
    BackendShape(w);
    S().backend->WindowMove(reinterpret_cast<BackendWindowId>(h), w->rect);
  }
  if (redraw) {
    if (!IsTopLevel(w) && w->parent) {
      // A child's new shape may expose its parent, so the parent is invalidated over the child's
      // rectangle before the child itself.
      HRGN r = NewRgn(old);
      UpdateRegionOf(w->parent, r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true);
      DeleteObject(r);
    }
    if ((w = W(h))) UpdateRegionOf(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, true);
  }
  return 1;
}

int GetWindowRgn(HWND h, HRGN rgn) {
  Wnd* w = W(h);
  if (!w || !w->windowRgn || !rgn) return ERROR;
  return CombineRgn(rgn, w->windowRgn, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF key, BYTE alpha, DWORD flags) {
  Wnd* w = W(h);
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !IsTopLevel(w)) return FALSE;
  w->layeredKey = key;
  // Without LWA_ALPHA the window is fully opaque, whatever `alpha` holds.
  w->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
  w->layeredFlags = flags;
  w->perPixelAlpha = false;
  // Leaves the mode set by UpdateLayeredWindow, so newly made DCs draw into the window again.
  w->layeredPicture = false;
  if (S().backend) S().backend->WindowOpacity(reinterpret_cast<BackendWindowId>(h), w->layeredAlpha, false);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND h, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Wnd* w = W(h);
  // While the picture carries alpha per pixel there are no window-wide attributes to report, and
  // the call fails.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->perPixelAlpha) return FALSE;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND h, HDC, POINT* pos, SIZE* size, HDC src, POINT* srcPos, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  Wnd* w = W(h);
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !IsTopLevel(w)) return FALSE;
  // Position and size are applied first, so that EnsureSurface below provides an image of the new
  // size for the picture. Moving can destroy the window, hence the second lookup.
  if (pos || size) {
    UINT f = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (pos ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
    SetWindowPosImpl(h, nullptr, pos ? pos->x : 0, pos ? pos->y : 0, size ? size->cx : 0, size ? size->cy : 0, f);
    if (!(w = W(h))) return FALSE;
  }
  TopSurface* ts = EnsureSurface(w);
  if (src) {
    Surface from;
    if (!GetDCPixels(src, &from)) return FALSE;
    POINT sp = srcPos ? *srcPos : POINT{0, 0};
    // Copies a piece as large as the window, starting at `srcPos`: for (5,0) and a 64x48 window
    // the source is {5,0,69,48}.
    SurfaceCopy(&ts->s, 0, 0, &from, {sp.x, sp.y, sp.x + ts->s.width, sp.y + ts->s.height});
  }
  // Per-pixel alpha needs both the ULW_ALPHA flag and a blend function with AC_SRC_ALPHA;
  // otherwise the one alpha value applies to the whole window.
  w->perPixelAlpha = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
  w->layeredAlpha = blend ? blend->SourceConstantAlpha : 255;
  w->layeredKey = key;
  w->layeredFlags = flags;
  // From here on ShowsGivenPicture empties the clip of the window's DCs, so ordinary painting does
  // not overwrite the picture.
  w->layeredPicture = true;
  MarkDamage(w, {0, 0, ts->s.width, ts->s.height});
  if (S().backend) S().backend->WindowOpacity(reinterpret_cast<BackendWindowId>(h), w->layeredAlpha, w->perPixelAlpha);
  FlushPresents();
  return TRUE;
}

BOOL PrintWindow(HWND h, HDC dc, UINT flags) {
  if (!W(h) || !dc) return FALSE;
  PvWindowImage img = PvCaptureWindow(h);
  Wnd* w = W(h);
  int x = 0, y = 0, wd = img.width, ht = img.height;
  if (flags & PW_CLIENTONLY) {
    // The capture covers the whole window, so for PW_CLIENTONLY the client area is cut out of it.
    // With a frame of 4 pixels at the left and a caption ending at 23, copying starts at (4,23).
    x = w->client.left - w->rect.left;
    y = w->client.top - w->rect.top;
    wd = w->client.Width();
    ht = w->client.Height();
  }
  Surface from;
  from.pixels = img.pixels.data();
  from.width = img.width;
  from.height = img.height;
  from.stride = img.width * 4;
  Surface to;
  if (!GetDCPixels(dc, &to)) return FALSE;
  SurfaceCopy(&to, 0, 0, &from, {x, y, x + wd, y + ht});
  return TRUE;
}

BOOL FlashWindow(HWND h, BOOL) { return W(h) != nullptr; }

PvWindowImage PvCaptureWindow(HWND h) {
  PvWindowImage img;
  Wnd* w = W(h);
  if (!w) return img;
  Wnd* top = TopLevelOf(w);
  if (!top) return img;
  // Pending paints of the whole top-level window are carried out first, so the capture does not
  // show stale areas. The handlers may destroy or move windows, which is why both pointers are
  // fetched again.
  UpdateTree(top->h, true);
  if (!(w = W(h)) || !(top = TopLevelOf(w))) return img;
  TopSurface* ts = EnsureSurface(top);
  RECT r = ScreenRect(w);
  POINT to = TopOrigin(top);
  r = Offset(r, -to.x, -to.y);
  img.width = std::max<int>(0, r.Width());
  img.height = std::max<int>(0, r.Height());
  // Starts as opaque black, which remains where the window reaches beyond its top-level image,
  // such as a child partly outside its parent.
  img.pixels.assign(std::size_t(img.width) * img.height, 0xFF000000u);
  for (int y = 0; y < img.height; ++y) {
    int sy = r.top + y;
    if (sy < 0 || sy >= ts->s.height) continue;
    for (int x = 0; x < img.width; ++x) {
      int sx = r.left + x;
      if (sx < 0 || sx >= ts->s.width) continue;
      std::uint32_t p = ts->buf[std::size_t(sy) * ts->s.width + sx];
      // GDI-style drawing need not maintain the alpha byte, so it is forced to opaque unless the
      // window really uses per-pixel alpha.
      img.pixels[std::size_t(y) * img.width + x] = top->perPixelAlpha ? p : (p | 0xFF000000u);
    }
  }
  return img;
}

// Captures the window and writes it as a PNG, throwing if the handle is no window or the file
// cannot be created or written. The picture is encoded before the file is opened, so a failure in
// encoding leaves an existing file as it was.
void PvSaveWindowPng(HWND h, const std::string& path) {
  if (!W(h)) throw EInvalidOperation("PvSaveWindowPng: not a window");
  PvWindowImage img = PvCaptureWindow(h);
  TRawImage raw;
  raw.Width = img.width;
  raw.Height = img.height;
  raw.Pixels = std::move(img.pixels);
  TBytes png = EncodePng(raw);
  std::ofstream f(path, std::ios::binary);
  if (!f) throw EFCreateError("Cannot create " + path);
  f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (!f) throw EWriteError("Cannot write " + path);
}
