/*
 * Replaces the application's hint window class with one of the drawn hint window classes, and
 * supplies those windows with their look and with body painting. TskHintKind holds the look read
 * from form data. Setting its style calls the manager's SelectHintWindowClass, which installs a
 * window factory on the application and publishes the manager through ActiveHintManager, where the
 * hint windows find it. ApplyPredefinitions overwrites the kind's values with a preset; it runs
 * after loading and when UseSkinData is switched off. The manager also receives the application's
 * show-hint event, keeps the hint position and an optional content frame for the next hint, and
 * paints the body in PaintHintBackground.
 */
#include "skin/hints/TskHintManager.h"

#include <algorithm>

#include "framework/FormReader.h"
#include "framework/SysUtils.h"
#include "platform/Gdi.h"
#include "skin/hints/TskHintWindows.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/Gradient.h"
#include "skin/store/GradientData.h"
#include "skin/store/TskSkinManager.h"

// Set by SelectHintWindowClass and cleared by the destructor of the manager that owns the
// installed class. SelectHintWindowClass leaves it null for hsStandard and hsNone.
TskHintManager* ActiveHintManager = nullptr;

namespace {

// The manager that chose the framework's hint window class last.
TskHintManager* gClassOwner = nullptr;

// Registers a form-data property that stores the read integer straight into member Field of a
// TskHintKind, with no setter involved. The member pointer is a template argument, so each
// instantiation is one reader.
template <int TskHintKind::*Field>
void IntField(TClassInfo& info, const char* name) {
  publish::Property<TskHintKind>(info, name, [](TskHintKind& k, const TFormValue& v, TFormReader&) {
    k.*Field = static_cast<int>(formvalue::Integer(v));
  });
}

// Same as IntField, for colour members.
template <TColor TskHintKind::*Field>
void ColorField(TClassInfo& info, const char* name) {
  publish::Property<TskHintKind>(info, name, [](TskHintKind& k, const TFormValue& v, TFormReader&) {
    k.*Field = formvalue::Color(v);
  });
}

// One preset's values; "kept" values are marked by kKept.
constexpr int kKept = -0x7FFFFFF;
// Fields follow the order in which ApplyPredefinitions copies them. BevelWidth, ExOffset, MarginH,
// MarginV, MaxWidth and Radius may hold kKept, and then the kind's current value survives.
struct TPreset {
  TskHintStyle Style;
  int BevelWidth, ExOffset, MarginH, MarginV, MaxWidth, Radius;
  TColor Color;
  int Transparency;
  TColor BorderTop, BorderBottom;
  int GradientPercent;
  const char* GradientData;
  int ShadowBlur, ShadowOffset, ShadowTransparency;
};

// Gradient step strings, handed unchanged to ParseGradient when a preset is applied and the body
// is painted.
constexpr const char* kGradient1 =
    "167827;6865090;24;2;0;6865090;6865090;24;2;0;6865090;15400959;24;2;0;15400959;6865090;24;2;"
    "0;6865090;6865090;0;2;0";
constexpr const char* kGradient2 = "7728127;16777215;99;0;0;16777215;16777215;0;0;0";
constexpr const char* kGradient3 = "16753188;16777215;99;0;0;16777215;16777215;0;0;0";

// Indexed directly by TskHintsPredefinitions, so the entries must stay in the order shSimply
// through shComicsTransparent. shStandard, shNone and shCustom have no entry; ApplyPredefinitions
// handles them before the lookup.
constexpr TPreset kPresets[] = {
    // shSimply
    {hsSimply, 1, kKept, 4, 2, 240, kKept, clInfoBk, 0, 0, 0, 0, "", 3, 6, 40},
    // shGradient
    {hsSimply, 1, kKept, 6, 3, 240, kKept, 0xB6FCFA, 10, 0xFFFFFF, 0x008080, 100, kGradient1, 5, 6,
     50},
    // shTransparent
    {hsSimply, 0, kKept, 13, 5, 240, kKept, 0xB6FCFA, 20, 0xFFFFFF, 0x008080, 0, "", 3, 10, 70},
    // shEllipse
    {hsEllipse, 1, 16, 6, 12, 240, kKept, 0xC2FCFC, 5, 0x008080, 0, 100, kGradient2, 4, 16, 75},
    // shBalloon
    {hsBalloon, 6, 18, 6, 6, 240, kKept, 0xC2FCFC, 10, 0x408080, 0x408080, 0, "", 6, 8, 70},
    // shComicsGradient
    {hsComics, 1, 24, 15, 7, 180, 21, 0xFFB44F, 8, 0x400000, 0x400000, 100, kGradient3, 10, 7, 28},
    // shComicsTransparent
    {hsComics, 1, 19, 15, 8, 180, 13, 0xC2FCFC, 10, 0, 0, 0, "", 4, 7, 45},
};

// Example: a preset Radius of kKept leaves a Radius of 20 read from the form untouched, while the
// comic presets write 21 or 13.
void SetUnlessKept(int& field, int value) {
  if (value != kKept)
    field = value;
}

// The texture tiled over a bitmap of its own from the top-left; tiles at the right and bottom
// are cut by the bitmap's edge.
void TileTexture(TPicture& texture, TBitmap& target) {
  TGraphic* graphic = texture.Graphic();
  const int tw = texture.Width();
  const int th = texture.Height();
  // A missing graphic or an empty texture leaves the target as it was; a step of zero would also
  // never end the loops.
  if (!graphic || tw < 1 || th < 1)
    return;
  // Example: a 16×16 texture on a 40×20 bitmap is drawn at x 0, 16 and 32 and at y 0 and 16, six
  // draws in all.
  for (int y = 0; y < target.Height(); y += th) {
    for (int x = 0; x < target.Width(); x += tw)
      target.Canvas().Draw(x, y, *graphic);
  }
}

// ColorToRGB turns system colours such as clInfoBk into their current RGB value before the GDI
// fill.
void FillWith(TBitmap& bitmap, const TRect& rect, TColor color) {
  FillSolidRect(bitmap.Canvas().Handle(), rect, ColorToRGB(color));
}

}  // namespace

// --- TskHintKind ------------------------------------------------------------------------------

const TClassInfo& TskHintKind::StaticClassInfo() {
  // Built once on first use. Each entry maps a property name in the form data to a reader that
  // writes into the kind.
  static const TClassInfo info = [] {
    using K = TskHintKind;
    TClassInfo i("TskHintKind", &TPersistent::StaticClassInfo());
    // Goes through SetStyle, so reading a style also selects the manager's hint window class.
    publish::Property<K>(i, "Style", [](K& k, const TFormValue& v, TFormReader&) {
      k.SetStyle(static_cast<TskHintStyle>(formvalue::Enum(v, {{"hsSimply", hsSimply},
                                                               {"hsComics", hsComics},
                                                               {"hsEllipse", hsEllipse},
                                                               {"hsBalloon", hsBalloon},
                                                               {"hsStandard", hsStandard},
                                                               {"hsNone", hsNone}})));
    });
    ColorField<&K::Color>(i, "Color");
    ColorField<&K::ColorBorderTop>(i, "ColorBorderTop");
    ColorField<&K::ColorBorderBottom>(i, "ColorBorderBottom");
    IntField<&K::BevelWidth>(i, "BevelWidth");
    IntField<&K::Radius>(i, "Radius");
    IntField<&K::ExOffset>(i, "ExOffset");
    IntField<&K::MarginH>(i, "MarginH");
    IntField<&K::MarginV>(i, "MarginV");
    IntField<&K::MaxWidth>(i, "MaxWidth");
    IntField<&K::Transparency>(i, "Transparency");
    IntField<&K::GradientPercent>(i, "GradientPercent");
    IntField<&K::TexturePercent>(i, "TexturePercent");
    IntField<&K::Bevel>(i, "Bevel");
    IntField<&K::ShadowOffset>(i, "ShadowOffset");
    IntField<&K::ShadowBlur>(i, "ShadowBlur");
    IntField<&K::ShadowTransparency>(i, "ShadowTransparency");
    publish::Property<K>(i, "ShadowEnabled", [](K& k, const TFormValue& v, TFormReader&) {
      k.SetShadowEnabled(formvalue::Boolean(v));
    });
    publish::Property<K>(i, "GradientData", [](K& k, const TFormValue& v, TFormReader&) {
      k.GradientData = formvalue::String(v);
    });
    publish::Property<K>(i, "TextureFile", [](K& k, const TFormValue& v, TFormReader&) {
      k.TextureFile = formvalue::String(v);
    });
    // ShadowColor and Blur are accepted so that form data carrying them still reads, but their
    // setters discard the value.
    publish::Property<K>(i, "ShadowColor", [](K& k, const TFormValue& v, TFormReader&) {
      k.SetShadowColor(formvalue::Color(v));
    });
    publish::Property<K>(i, "Blur", [](K& k, const TFormValue& v, TFormReader&) {
      k.SetBlur(static_cast<int>(formvalue::Integer(v)));
    });
    // Texture bytes must arrive as binary form data; any other value kind aborts reading with
    // EReadError.
    publish::Property<K>(i, "Texture.Data", [](K& k, const TFormValue& v, TFormReader&) {
      if (v.Kind != TFormValueKind::kBinary)
        throw EReadError("Invalid property value");
      k.Texture().ReadData(
          std::span(reinterpret_cast<const std::uint8_t*>(v.Text.data()), v.Text.size()));
    });
    publish::SubObject(i, "Font", &K::Font);
    return i;
  }();
  return info;
}

TPersistent* TskHintKind::GetOwner() const {
  return &fManager;
}

// Every style change reaches SelectHintWindowClass, whether it comes from form data, a preset or
// code.
void TskHintKind::SetStyle(TskHintStyle style) {
  fStyle = style;
  fManager.SelectHintWindowClass(style);
}

bool TskHintKind::ShadowEnabled() const {
  return fShadowEnabled && !fManager.UsesSkinData();
}

// --- TskHintManager ---------------------------------------------------------------------------

const TClassInfo& TskHintManager::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskHintManager;
    // Besides the published properties, this registers a factory so the form reader can create
    // managers by class name. The static makes registration happen once.
    TClassInfo i("TskHintManager", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskHintManager(o); });
    publish::SubObject(i, "HintKind", &C::HintKind);
    // Predefinitions is only stored here; Loaded applies it once all properties are read.
    publish::Enum(i, "Predefinitions", &C::SetPredefinitions,
                  {{"shSimply", shSimply},
                   {"shGradient", shGradient},
                   {"shTransparent", shTransparent},
                   {"shEllipse", shEllipse},
                   {"shBalloon", shBalloon},
                   {"shComicsGradient", shComicsGradient},
                   {"shComicsTransparent", shComicsTransparent},
                   {"shStandard", shStandard},
                   {"shNone", shNone},
                   {"shCustom", shCustom}});
    publish::Enum(i, "DefaultMousePos", &C::SetDefaultMousePos,
                  {{"mpLeftTop", mpLeftTop},
                   {"mpLeftBottom", mpLeftBottom},
                   {"mpRightTop", mpRightTop},
                   {"mpRightBottom", mpRightBottom}});
    publish::Str(i, "SkinSection", &C::SetSkinSection);
    publish::Bool(i, "UseSkinData", &C::SetUseSkinData);
    publish::Bool(i, "HTMLMode", &C::SetHTMLMode);
    publish::Int(i, "PauseHide", &C::SetPauseHide);
    publish::Bool(i, "Animated", &C::SetAnimated);
    RegisterClass(i);
    return i;
  }();
  return info;
}

void RegisterHintClasses() {
  // Calling StaticClassInfo forces the one-time registration.
  TskHintManager::StaticClassInfo();
}

TskHintManager::TskHintManager(TComponent* owner)
    : TComponent(owner), fWorkBitmap(NewBitmap24(0, 0)) {
  // Sets the hint timings in milliseconds and routes the application's show-hint event to this
  // manager. A manager constructed later replaces an earlier one's handler.
  if (Application) {
    Application->HintPause = 500;
    Application->HintShortPause = 200;
    Application->OnShowHint = [this](std::string& hint, bool& canShow, THintInfo& info) {
      ShowHintHandler(hint, canShow, info);
    };
  }
  if (fSkinSection.empty())
    fSkinSection = "HINT";
  // Selects the window class for the default style, hsEllipse, before any form data is read.
  SelectHintWindowClass(fHintKind.Style());
}

TskHintManager::~TskHintManager() {
  // The hint windows of this manager do not outlive it: the framework's own takes over.
  if (gClassOwner == this) {
    // Only the manager whose factory is installed undoes it; a selection made by another manager
    // stays.
    gClassOwner = nullptr;
    ActiveHintManager = nullptr;
    // While the application itself goes, it frees its hint window on its own.
    if (Application && !(Application->ComponentState() & csDestroying)) {
      // Puts back the plain framework window class and drops any window of the drawn classes, so
      // the next hint is created plain.
      Application->HintWindowClass = [](TComponent* o) { return new THintWindow(o); };
      if (THintWindow* old = Application->HintWindow()) {
        Application->CancelHint();
        delete old;
      }
      Application->OnShowHint = nullptr;
    }
  }
  // A content frame that no hint has taken yet is freed here.
  delete ContentFrame;
  ContentFrame = nullptr;
}

void TskHintManager::Loaded() {
  TComponent::Loaded();
  // SetPauseHide leaves the application alone while csReading is set, so the value that was read
  // is passed on again here.
  SetPauseHide(fPauseHide);
  if (fSkinSection.empty())
    fSkinSection = "HINT";
  // The window class follows the style that was read. ApplyPredefinitions then overwrites the kind
  // unless the preset is shCustom, and it ends with its own SetStyle.
  SelectHintWindowClass(fHintKind.Style());
  ApplyPredefinitions();
}

void TskHintManager::SetPauseHide(int ms) {
  fPauseHide = ms;
  if (Application && !(ComponentState() & csReading))
    Application->HintHidePause = ms;
}

void TskHintManager::SetUseSkinData(bool on) {
  fUseSkinData = on;
  // Switching skin data off outside loading restores the preset look at once. Switching it on
  // changes nothing here, because UsesSkinData is consulted at paint time.
  if (!on && !(ComponentState() & (csLoading | csReading))) {
    SelectHintWindowClass(fHintKind.Style());
    ApplyPredefinitions();
  }
}

void TskHintManager::SelectHintWindowClass(TskHintStyle style) {
  // At design time neither the factory nor ActiveHintManager changes.
  if (ComponentState() & csDesigning)
    return;
  // Without an application object, only the active manager is chosen; no factory can be installed.
  if (!Application) {
    ActiveHintManager = style == hsStandard || style == hsNone ? nullptr : this;
    return;
  }
  THintWindowFactory factory;
  // hsNone still gets the rectangle class; such windows return from ActivateHint without showing.
  switch (style) {
    case hsSimply:
    case hsNone:
      factory = [](TComponent* o) -> THintWindow* { return new TskSimplyHintWindow(o); };
      break;
    case hsComics:
      factory = [](TComponent* o) -> THintWindow* { return new TskComicsHintWindow(o); };
      break;
    case hsEllipse:
      factory = [](TComponent* o) -> THintWindow* { return new TskEllipseHintWindow(o); };
      break;
    case hsBalloon:
      factory = [](TComponent* o) -> THintWindow* { return new TskBalloonHintWindow(o); };
      break;
    case hsStandard:
      factory = [](TComponent* o) -> THintWindow* { return new THintWindow(o); };
      break;
  }
  ActiveHintManager = style == hsStandard || style == hsNone ? nullptr : this;
  // Remembered so that only this manager's destructor restores the plain class.
  gClassOwner = this;
  Application->HintWindowClass = std::move(factory);
  // The window made for the old class goes; the next hint makes one of the new class. Freeing
  // it tells the application, which forgets it.
  if (THintWindow* old = Application->HintWindow()) {
    Application->CancelHint();
    delete old;
  }
}

void TskHintManager::ApplyPredefinitions() {
  // shCustom keeps the kind exactly as it was read.
  if (fPredefinitions == shCustom)
    return;
  TskHintKind& k = fHintKind;
  // shStandard and shNone change only the style and leave every other value of the kind as it was.
  if (fPredefinitions == shStandard) {
    k.SetStyle(hsStandard);
    return;
  }
  if (fPredefinitions == shNone) {
    k.SetStyle(hsNone);
    return;
  }
  // Here fPredefinitions is between 0 and 6, a valid index into kPresets.
  const TPreset& p = kPresets[fPredefinitions];
  SetUnlessKept(k.BevelWidth, p.BevelWidth);
  SetUnlessKept(k.ExOffset, p.ExOffset);
  SetUnlessKept(k.MarginH, p.MarginH);
  SetUnlessKept(k.MarginV, p.MarginV);
  SetUnlessKept(k.MaxWidth, p.MaxWidth);
  SetUnlessKept(k.Radius, p.Radius);
  k.Color = p.Color;
  k.Transparency = p.Transparency;
  k.ColorBorderTop = p.BorderTop;
  k.ColorBorderBottom = p.BorderBottom;
  k.GradientPercent = p.GradientPercent;
  k.GradientData = p.GradientData;
  k.ShadowBlur = p.ShadowBlur;
  k.ShadowOffset = p.ShadowOffset;
  k.ShadowTransparency = p.ShadowTransparency;
  // Every table preset resets Bevel, the shadow switch and the font. The font takes the screen's
  // hint font when a screen exists, then a plain style and colour 0.
  k.Bevel = 1;
  k.SetShadowEnabled(true);
  if (Screen)
    k.Font().Assign(Screen->HintFont());
  k.Font().SetStyle(0);
  k.Font().SetColor(0);
  // The style is set last, so the window class is selected again only after all values are in
  // place.
  k.SetStyle(p.Style);
}

bool TskHintManager::UsesSkinData() const {
  // All three conditions are needed. The section looked up is the active manager's, which may
  // differ from this manager's own.
  if (!ActiveHintManager || !DefaultManager || !fUseSkinData)
    return false;
  return DefaultManager->FindSection(ActiveHintManager->SkinSection()) >= 0;
}

void TskHintManager::ShowHintHandler(std::string& hintStr, bool& canShow, THintInfo& info) {
  // The framework's position is kept first; the user handler may replace it below.
  LastHintPos = info.HintPos;
  const TPoint before = info.HintPos;
  TWinControl* frame = nullptr;
  if (OnShowHint)
    OnShowHint(hintStr, canShow, info, frame);
  // Only a move of both coordinates counts as the handler's own position.
  if (info.HintPos.X != before.X && info.HintPos.Y != before.Y)
    LastHintPos = info.HintPos;
  // A new frame replaces, and frees, one that no hint has taken yet. A handler that leaves the
  // frame null keeps the old one.
  if (frame) {
    delete ContentFrame;
    ContentFrame = frame;
  }
}

void TskHintManager::PaintHintBackground(TBitmap& bitmap, const TRect& rect) {
  TskHintKind& k = fHintKind;
  // An empty rectangle paints nothing and leaves the gradient settings alone.
  if (rect.Width() <= 0 || rect.Height() <= 0)
    return;
  TskGradArray gradient;
  // When no gradient steps parse, GradientPercent is set to zero in the kind itself, so later
  // paints and the final mix treat the body as plain colour.
  if (k.GradientPercent > 0) {
    // A gradient string that does not parse paints like one without steps.
    try {
      ParseGradient(k.GradientData, gradient);
    } catch (const EConvertError&) {
      gradient.clear();
    }
    if (gradient.empty())
      k.GradientPercent = 0;
  }
  const TColor color = ColorToRGB(k.Color);
  bool textured = false;
  // Below 1 percent the texture is skipped and the body is solid colour. Otherwise the texture is
  // tiled over a colour-filled bitmap the size of the rectangle and copied in at the rectangle's
  // offset, so the texture's transparent parts show the colour.
  if (k.TexturePercent < 1) {
    FillWith(bitmap, rect, color);
  } else {
    auto tiles = NewBitmap24(rect.Width(), rect.Height());
    FillWith(*tiles, {0, 0, rect.Width(), rect.Height()}, color);
    TileTexture(k.Texture(), *tiles);
    BitBlt(bitmap.Canvas().Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(),
           tiles->Canvas().Handle(), 0, 0, SRCCOPY);
    textured = true;
  }
  // The gradient is painted on top. With a texture, it is drawn on a separate bitmap and blended
  // over the textured body.
  if (k.GradientPercent > 0) {
    const TRect local{0, 0, rect.Width(), rect.Height()};
    if (textured) {
      auto work = NewBitmap24(rect.Width(), rect.Height());
      if (k.GradientData.empty())
        FillWith(*work, local, color);
      else
        PaintGradient(*work, local, gradient);
      // Example: TexturePercent 50 gives 50 * 256 / 100 = 128, and 100 gives 256, which is capped
      // at 255.
      const int alpha = std::min(255, k.TexturePercent * 256 / 100);
      BlendBitmapRect(bitmap, *work, static_cast<BYTE>(alpha), {rect.Left, rect.Top},
                      {0, 0, rect.Width() - 1, rect.Height()});
    } else if (k.GradientData.empty()) {
      FillWith(bitmap, rect, color);
    } else {
      PaintGradient(bitmap, rect, gradient);
    }
  }
  // The summed percents decide the final mix. A sum of 1 to 99 passes p and the colour to
  // TintRect, exactly 100 leaves the body as painted, and 0 or more than 100 repaints it in solid
  // colour. Example: shGradient gives 100 + 0 and keeps the gradient; shTransparent gives 0 and a
  // plain fill.
  const int p = k.GradientPercent + k.TexturePercent;
  if (p >= 1 && p <= 99)
    TintRect(bitmap, {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}, p, color);
  else if (p != 100)
    FillWith(bitmap, rect, color);
}
