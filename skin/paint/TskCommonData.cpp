/*
 * Binds a control, or another persistent owner, to a skin manager and section, and handles the
 * skin commands that bound controls, their parents and the manager use to coordinate painting. The
 * section name and manager are set as properties. Each change resolves indexes into the manager's
 * tables through UpdateIndexes and, for a parented control that is not loading, sends the control
 * a refresh or remove command. A TskManagerLink clears the manager pointer when the manager is
 * freed, and a registry maps each owning control to its binding for SkinDataOf. PaintThroughCache
 * rebuilds the cached face bitmap only when BGChanged, PartlyOutside or the caller asks, then
 * copies it to the DC. Parents and children query each other with Ask, and answers come back in
 * the message result or through the shared SharedBgRef and BgFillColor.
 */
#include "skin/paint/TskCommonData.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "platform/WindowPaint.h"
#include "skin/paint/ControlQueries.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

// Clears the binding's manager when the manager is freed: it takes the free notification that
// the manager sends to the components that asked for one.
class TskManagerLink : public TComponent {
 public:
  // The link has no owner component; the binding owns it through fLink and it only receives
  // notifications.
  explicit TskManagerLink(TskCommonData& data) : TComponent(nullptr), fData(data) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Only the pointer is cleared here; the indexes keep their values until the next update.
    if (operation == opRemove && component == fData.fSkinManager)
      fData.fSkinManager = nullptr;
  }

 private:
  TskCommonData& fData;
};

namespace {

// This is a function-local static created on first use, keyed by owning control. A later binding
// for the same control replaces the earlier entry.
std::unordered_map<const TControl*, TskCommonData*>& Registry() {
  static std::unordered_map<const TControl*, TskCommonData*> registry;
  return registry;
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

using skinpaint::Ask;
using skinpaint::StateHas;

// Walks up to the topmost parent. The result is null unless that top control is a form.
TCustomForm* FormOf(TControl* control) {
  while (control != nullptr && control->Parent() != nullptr)
    control = control->Parent();
  return dynamic_cast<TCustomForm*>(control);
}

void TellForm(TControl* control) {
  // A form is never told about itself.
  if (TCustomForm* form = FormOf(control); form && form != control)
    Ask(form, CMD_CONTROL_CHANGED, 0, reinterpret_cast<LPARAM>(control));
}

// clFuchsia marks an unset colour here and in ApplyDisabledLook.
bool IsSet(TColor color) {
  return !SameRgb(color, clFuchsia);
}

// The answer is written to both Result and LParam.
void Answer(TMessage& m, LRESULT value) {
  m.Result = value;
  m.LParam = static_cast<LPARAM>(value);
}

}  // namespace

const TClassInfo& TskCommonData::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskCommonData", &TPersistent::StaticClassInfo());
    publish::Str(i, "SkinSection", &TskCommonData::SetSkinSection);
    publish::Bool(i, "CustomColor", &TskCommonData::SetCustomColor);
    publish::Bool(i, "CustomFont", &TskCommonData::SetCustomFont);
    // The stream holds the manager's component name. A name that finds a non-manager component
    // throws EReadError; a name that finds nothing sets a null manager, which then means
    // DefaultManager.
    publish::Property<TskCommonData>(i, "SkinManager",
                                     [](TskCommonData& d, const TFormValue& v, TFormReader& r) {
                                       const std::string name = v.Text;
                                       // Resolution is deferred, and the lambda captures the
                                       // binding and the reader by reference, so both must still
                                       // exist when it runs.
                                       r.ResolveLater([&d, &r, name] {
                                         TComponent* found = r.FindComponent(name);
                                         auto* manager = dynamic_cast<TskSkinManager*>(found);
                                         if (found != nullptr && manager == nullptr)
                                           throw EReadError("Invalid property value");
                                         d.SetSkinManager(manager);
                                       });
                                     });
    return i;
  }();
  return info;
}

// A non-control owner leaves fOwnerControl null and never enters the registry.
TskCommonData::TskCommonData(TPersistent* owner, unsigned controlType, bool createCache)
    : fOwner(owner),
      fOwnerControl(dynamic_cast<TControl*>(owner)),
      fControlType(controlType),
      fLink(std::make_unique<TskManagerLink>(*this)) {
  if (createCache)
    fCacheBmp = std::make_unique<TBitmap>();
  if (fOwnerControl != nullptr)
    Registry()[fOwnerControl] = this;
}

TskCommonData::~TskCommonData() {
  // The last answer to CMD_GET_CACHE must not outlive the image it points at.
  if (fCacheBmp && SharedBgRef.Bmp == fCacheBmp.get())
    SharedBgRef = {};
  // Only this binding's own entry is erased, so a newer binding registered for the same control
  // stays.
  if (fOwnerControl != nullptr) {
    auto it = Registry().find(fOwnerControl);
    if (it != Registry().end() && it->second == this)
      Registry().erase(it);
  }
  // The manager must stop notifying fLink, which is destroyed with this binding.
  if (fSkinManager != nullptr)
    fSkinManager->RemoveFreeNotification(fLink.get());
  BorderIndex = SkinIndex = PatternIndex = HotPatternIndex = -1;
  fSkinManager = nullptr;
  LinkedManager = nullptr;
}

TskCommonData* SkinDataOf(const TControl* control) {
  auto it = Registry().find(control);
  return it == Registry().end() ? nullptr : it->second;
}

// --- properties ---

void TskCommonData::SetSkinSection(const std::string& section) {
  // An empty name becomes UNKNOWN and others are upper-cased, so "edit" then "EDIT" hits the early
  // return.
  const std::string value = section.empty() ? "UNKNOWN" : Upper(section);
  if (value == fSkinSection)
    return;
  fSkinSection = value;
  TskSkinManager* manager = GetSkinManager();
  // With no manager, or an empty section table, all four indexes drop to -1.
  if (manager != nullptr && !manager->Tables().GeneralData().empty()) {
    UpdateIndexes();
  } else {
    SkinIndex = BorderIndex = PatternIndex = HotPatternIndex = -1;
  }
  auto* component = dynamic_cast<TComponent*>(fOwner);
  // There is no refresh while the owner is loading, reading or being destroyed, or while the
  // control has no parent.
  if (fOwnerControl == nullptr || StateHas(component, csLoading | csReading | csDestroying) ||
      fOwnerControl->Parent() == nullptr)
    return;
  NotifyManagerChange();
}

void TskCommonData::SetSkinManager(TskSkinManager* manager) {
  // DefaultManager is stored as null, so the binding follows GetSkinManager's fallback to whatever
  // DefaultManager is at each call.
  if (manager == DefaultManager)
    manager = nullptr;
  if (fSkinManager != manager) {
    if (fSkinManager != nullptr)
      fSkinManager->RemoveFreeNotification(fLink.get());
    fSkinManager = manager;
    // FreeNotification makes the manager notify fLink when it is freed, which clears fSkinManager.
    if (fSkinManager != nullptr)
      fSkinManager->FreeNotification(fLink.get());
  }
  auto* component = dynamic_cast<TComponent*>(fOwner);
  // While loading, the indexes are left alone; Loaded resolves them later through
  // UpdateDefaultSection.
  if (!StateHas(component, csLoading)) {
    TskSkinManager* current = GetSkinManager();
    if (current != nullptr && !current->Tables().GeneralData().empty())
      UpdateIndexes();
    else
      SkinIndex = BorderIndex = PatternIndex = HotPatternIndex = -1;
  }
  if (fOwnerControl != nullptr && fOwnerControl->Parent() != nullptr &&
      !StateHas(component, csDestroying)) {
    try {
      NotifyManagerChange();
    } catch (...) {
      // A control that fails to follow its new manager keeps painting as it did.
    }
  }
}

void TskCommonData::NotifyManagerChange() {
  TskSkinManager* manager = GetSkinManager();
  const bool valid = manager != nullptr && manager->IsValidSection(SkinIndex);
  // Whether SkinIndex is valid chooses refresh or remove, and the manager itself travels in
  // LParam.
  fOwnerControl->Perform(SM_SKINCMD, SkinCommandWParam(valid ? CMD_SKIN_REFRESH : CMD_SKIN_REMOVE),
                         reinterpret_cast<LPARAM>(manager));
}

void TskCommonData::SetCustomColor(bool on) {
  fCustomColor = on;
  // An edit-kind control that is skinned and not loading takes the section's colours straight
  // away.
  if (IsEditKind() && Skinned() && !StateHas(dynamic_cast<TComponent*>(fOwner), csLoading))
    ApplySkinColours();
  Invalidate();
}

void TskCommonData::SetCustomFont(bool on) {
  fCustomFont = on;
  Invalidate();
}

std::string TskCommonData::DefaultSection() const {
  // DefaultSectionOfType returns an empty string for unlisted types, and then the owner's class
  // name is used.
  std::string section = DefaultSectionOfType(fControlType);
  if (section.empty() && fOwner)
    section = fOwner->ClassName();
  return section;
}

std::string TskCommonData::EffectiveSection() const {
  return fSkinSection.empty() ? DefaultSection() : fSkinSection;
}

bool TskCommonData::HasHoverState() const {
  const unsigned t = fControlType;
  // Types 51 to 74, 110 and 141 to 161 have no hover state. IsActive and the mouse messages
  // consult this.
  return !((t >= 51 && t <= 74) || t == 110 || (t >= 141 && t <= 161));
}

void TskCommonData::Assign(const TPersistent& source) {
  if (const auto* other = dynamic_cast<const TskCommonData*>(&source)) {
    // The section is set before the manager. The two flags are copied directly, bypassing their
    // setters' repaint.
    SetSkinSection(other->fSkinSection);
    fCustomColor = other->fCustomColor;
    fCustomFont = other->fCustomFont;
    SetSkinManager(other->fSkinManager);
    return;
  }
  TPersistent::Assign(source);
}

// --- binding ---

TskSkinManager* TskCommonData::GetSkinManager() const {
  return fSkinManager != nullptr ? fSkinManager : DefaultManager;
}

void TskCommonData::UpdateIndexes() {
  // Every reindex marks the cached background stale.
  BGChanged = true;
  TskSkinManager* manager = GetSkinManager();
  SkinIndex = manager != nullptr ? manager->FindSection(fSkinSection) : -1;
  // When the section is not found, the border and pattern indexes all follow it to -1.
  if (SkinIndex == -1) {
    BorderIndex = PatternIndex = HotPatternIndex = -1;
    return;
  }
  BorderIndex = manager->FindMask(SkinIndex, fSkinSection, "BORDERSMASK");
  PatternIndex = manager->FindTexture(SkinIndex, fSkinSection, "PATTERN");
  HotPatternIndex = manager->FindTexture(SkinIndex, fSkinSection, "HOTPATTERN");
}

void TskCommonData::UpdateDefaultSection() {
  // A name that is already set is only re-resolved. Otherwise the default goes through the setter,
  // which also resolves and notifies.
  if (!fSkinSection.empty())
    UpdateIndexes();
  else
    SetSkinSection(DefaultSection());
}

const TskGeneralData* TskCommonData::Section() const {
  TskSkinManager* manager = GetSkinManager();
  if (manager == nullptr || !manager->IsValidSection(SkinIndex))
    return nullptr;
  return &manager->Tables().GeneralData()[static_cast<size_t>(SkinIndex)];
}

bool TskCommonData::OwnerDestroying() const {
  return StateHas(dynamic_cast<const TComponent*>(fOwner), csDestroying);
}

// requireActive additionally demands an active manager with loaded skin data. By default only a
// valid section index is checked.
bool TskCommonData::Skinned(bool requireActive) const {
  if (OwnerDestroying())
    return false;
  TskSkinManager* manager = GetSkinManager();
  if (manager == nullptr || StateHas(manager, csDestroying))
    return false;
  if (requireActive && !(manager->Active() && manager->SkinData().Loaded))
    return false;
  return manager->IsValidSection(SkinIndex);
}

bool TskCommonData::IsSeeThrough() const {
  const TskGeneralData* section = Section();
  return section != nullptr && section->Transparency > 0;
}

bool TskCommonData::ShowsParent() const {
  // The early cases (painting, unskinned, no control, invisible or being created) all answer true.
  if (Painting || !Skinned() || fOwnerControl == nullptr || !fOwnerControl->Visible() ||
      (fOwnerControl->ControlState() & csCreating) != 0)
    return true;
  const TskGeneralData* section = Section();
  if (section == nullptr)
    return false;
  // A disabled or see-through control takes the parent's answer to CMD_GET_PAINTS_BG, masked to
  // its low seven bits.
  if (!fOwnerControl->Enabled() || section->Transparency > 0) {
    TWinControl* parent = fOwnerControl->Parent();
    if (parent != nullptr && parent->HandleAllocated())
      return (Ask(parent, CMD_GET_PAINTS_BG) & 0x7F) != 0;
    return true;
  }
  return false;
}

bool TskCommonData::IsActive() const {
  if (fOwnerControl == nullptr || !fOwnerControl->Enabled() || StateHas(fOwnerControl, csDesigning))
    return false;
  // Focused is set by WM_SETFOCUS and WM_KILLFOCUS in HandleMessage, and the window's own focus is
  // checked as well.
  if (Focused)
    return true;
  if (auto* w = dynamic_cast<TWinControl*>(fOwnerControl);
      w && w->HandleAllocated() && w->Focused())
    return true;
  // Hover counts only for types that have a hover state.
  return HasHoverState() && MouseAbove;
}

TParentBgRef TskCommonData::GetParentBgRef() const {
  TParentBgRef result;
  if (fOwnerControl != nullptr && fOwnerControl->Parent() != nullptr) {
    // A parent that does not answer leaves no image behind, not even a stale pointer.
    SharedBgRef = {};
    Ask(fOwnerControl->Parent(), CMD_GET_CACHE);
    // During Ask, the parent's CMD_GET_CACHE handler writes into SharedBgRef, and the value is
    // copied out right away.
    result = SharedBgRef;
  }
  return result;
}

void TskCommonData::InitCacheBmp() {
  if (!fCacheBmp)
    fCacheBmp = std::make_unique<TBitmap>();
  // The cache is always 24-bit and sized to the control, with negative sizes clamped to 0.
  if (fCacheBmp->PixelFormat() != pf24bit)
    fCacheBmp->SetPixelFormat(pf24bit);
  if (fOwnerControl != nullptr && (fCacheBmp->Width() != fOwnerControl->Width() ||
                                   fCacheBmp->Height() != fOwnerControl->Height()))
    fCacheBmp->SetSize(std::max(0, fOwnerControl->Width()), std::max(0, fOwnerControl->Height()));
}

void TskCommonData::Invalidate() {
  auto* component = dynamic_cast<TComponent*>(fOwner);
  // While the owner loads or is destroyed, nothing happens, not even BGChanged.
  if (StateHas(component, csDestroying | csLoading))
    return;
  BGChanged = true;
  auto* w = dynamic_cast<TWinControl*>(fOwnerControl);
  // Only a created, parented windowed control is invalidated; otherwise just BGChanged is set.
  if (w != nullptr && w->HandleAllocated() && (w->ControlState() & csCreating) == 0 &&
      w->Parent() != nullptr)
    w->Invalidate();
}

bool TskCommonData::IsUpdating() const {
  TskSkinManager* manager = GetSkinManager();
  // Without an active manager with loaded skin data, the binding counts as updating, so
  // PaintThroughCache draws nothing.
  if (manager == nullptr || !(manager->Active() && manager->SkinData().Loaded))
    return true;
  // While the owner is being destroyed, only the local flag counts.
  if (fOwnerControl == nullptr || OwnerDestroying())
    return Updating;
  if (Updating || fOwnerControl->Parent() == nullptr)
    return true;
  // A parent that reports its own cache as invalid keeps this control waiting, so it does not copy
  // a stale parent image.
  return Ask(fOwnerControl->Parent(), CMD_CACHE_INVALID) != 0;
}

void TskCommonData::BeginUpdate() {
  Updating = true;
  if (fOwnerControl != nullptr)
    Ask(fOwnerControl, CMD_BEGIN_UPDATE);
  else if (auto* form = dynamic_cast<TControl*>(static_cast<TComponent*>(GetOwnerComponent())))
    Ask(form, CMD_BEGIN_UPDATE);
}

void TskCommonData::EndUpdate() {
  Updating = false;
  if (fOwnerControl != nullptr)
    Ask(fOwnerControl, CMD_END_UPDATE);
  else if (auto* form = dynamic_cast<TControl*>(static_cast<TComponent*>(GetOwnerComponent())))
    Ask(form, CMD_END_UPDATE);
}

TComponent* TskCommonData::GetOwnerComponent() const {
  // A frame provider's binding belongs to the provider, which belongs to its form.
  auto* provider = dynamic_cast<TComponent*>(fOwner);
  return provider != nullptr ? provider->Owner() : nullptr;
}

void TskCommonData::Loaded() {
  UpdateDefaultSection();
  // Colour application and the form notice need a skinned, parented control that has finished
  // loading.
  if (!Skinned() || fOwnerControl == nullptr || fOwnerControl->Parent() == nullptr ||
      StateHas(fOwnerControl, csLoading))
    return;
  TellForm(fOwnerControl);
  if (IsEditKind() || fControlType == 97)
    ApplySkinColours();
}

bool TskCommonData::IsEditKind() const {
  return DefaultSectionOfType(fControlType) == "EDIT";
}

void TskCommonData::ApplySkinColours() {
  const TskGeneralData* section = Section();
  if (section == nullptr || fOwnerControl == nullptr)
    return;
  // Each colour is written only when its Custom flag is off and it differs, so user-chosen colours
  // survive a skin change.
  if (!fCustomColor && fOwnerControl->Color() != section->Color)
    fOwnerControl->SetColor(section->Color);
  if (!fCustomFont && fOwnerControl->Font().Color() != section->FontColor[0])
    fOwnerControl->Font().SetColor(section->FontColor[0]);
}

void TskCommonData::ApplyWindowColours() {
  if (fOwnerControl == nullptr)
    return;
  // On skin removal the control returns to the system window colours, again sparing custom ones.
  if (!fCustomColor)
    fOwnerControl->SetColor(clWindow);
  if (!fCustomFont)
    fOwnerControl->Font().SetColor(clWindowText);
}

// --- painting ---

bool TskCommonData::ComputePartlyOutside() const {
  if (fOwnerControl == nullptr || !ShowsParent())
    return false;
  TWinControl* parent = fOwnerControl->Parent();
  if (parent == nullptr)
    return false;
  const TRect client = parent->ClientRect();
  auto inside = [&](int x, int y) {
    return x >= client.Left && x < client.Right && y >= client.Top && y < client.Bottom;
  };
  const TRect b = fOwnerControl->BoundsRect();
  // Only the top-left and bottom-right pixels are tested against the parent's client rectangle.
  return !(inside(b.Left, b.Top) && inside(b.Right - 1, b.Bottom - 1));
}

bool TskCommonData::PaintThroughCache(HDC dc, int state,
                                      const std::function<void(TBitmap&)>& content,
                                      bool forceRebuild) {
  TControl* control = fOwnerControl;
  if (control == nullptr || !Skinned() || OwnerDestroying() ||
      (!control->Visible() && !StateHas(control, csDesigning)))
    return false;
  // The value is stored as well as tested, so CMD_CACHE_INVALID answers to children reflect it.
  Updating = IsUpdating();
  if (Updating)
    return false;
  // need reads the previous PartlyOutside before it is recomputed, so a control that was partly
  // outside last time rebuilds once more.
  const bool need = PartlyOutside || BGChanged || forceRebuild;
  PartlyOutside = ComputePartlyOutside();
  bool rebuilt = false;
  // While Painting is set through CMD_SET_PAINTING, the existing cache is copied without a
  // rebuild.
  if (need && !Painting) {
    const TParentBgRef ref = GetParentBgRef();
    InitCacheBmp();
    PaintControlFace(*this, ref, true, true, fCacheBmp.get(), {control->Left(), control->Top()},
                     {0, 0, control->Width(), control->Height()}, state);
    // content draws the control's own parts over the freshly painted face.
    if (content)
      content(*fCacheBmp);
    BGChanged = false;
    rebuilt = true;
  }
  const TRect all{0, 0, control->Width(), control->Height()};
  // The copy runs even when nothing was rebuilt; the return value only says whether the cache is
  // new.
  PaintCopy(dynamic_cast<TWinControl*>(control), *this, all, {0, 0}, false, dc, all);
  return rebuilt;
}

// --- messages ---

void TskCommonData::AnswerBgColor() {
  TControl* control = fOwnerControl;
  if (control == nullptr)
    return;
  const TColor own = ColorToRGB(control->Color());
  // The answer goes into the global BgFillColor, not into a message.
  const TskGeneralData* section = Skinned() ? Section() : nullptr;
  if (section == nullptr) {
    BgFillColor = own;
    return;
  }
  if (section->Transparency <= 0) {
    // An opaque section gives its own colour, or the control's colour when CustomColor is set.
    BgFillColor = fCustomColor ? own : section->Color;
    return;
  }
  // See-through: the parent's colour, mixed with the section's for a partial transparency.
  if (TWinControl* parent = control->Parent()) {
    Ask(parent, CMD_GET_BG_COLOR);
    // The parent answers by setting BgFillColor. If the value is still unset afterwards, the
    // parent's own colour is used.
    if (!IsSet(BgFillColor))
      BgFillColor = ColorToRGB(parent->Color());
  } else {
    BgFillColor = own;
  }
  if (section->Transparency >= 100)
    return;
  // Example: Transparency 50 gives a = 127. A parent channel of 200 over a section channel of 100
  // gives (127 * 100 + 25600) / 256 = 149.
  const int a = section->Transparency * 255 / 100;
  auto mix = [a](int parentChannel, int sectionChannel) {
    return std::clamp((a * (parentChannel - sectionChannel) + sectionChannel * 256) / 256, 0, 255);
  };
  const TColor p = BgFillColor, s = section->Color;
  BgFillColor = RGB(mix(GetRValue(p), GetRValue(s)), mix(GetGValue(p), GetGValue(s)),
                    mix(GetBValue(p), GetBValue(s)));
}

LRESULT TskCommonData::AnswerPaintsBg() {
  const TskGeneralData* section = Section();
  if (SkinIndex == -1 || section == nullptr)
    return 0;
  TControl* parent = fOwnerControl != nullptr ? fOwnerControl->Parent() : nullptr;
  // A fully transparent section passes the parent's answer through.
  if (section->Transparency == 100 && parent != nullptr)
    return Ask(parent, CMD_GET_PAINTS_BG) & 0x7F;
  // Otherwise the answer is 1 for gradient or image content, or when the parent shows through.
  return (section->GradientPercent + section->ImagePercent > 0 || ShowsParent()) ? 1 : 0;
}

void TskCommonData::HandleSkinCommand(TMessage& m) {
  const int command = SkinCommandOf(m.WParam);
  const int argument = SkinCommandArgument(m.WParam);
  m.Result = 0;
  // Commands that SkinCommandConcerns rejects for this binding's manager leave Result 0 and do
  // nothing.
  if (!SkinCommandConcerns(command, m.LParam, GetSkinManager()))
    return;
  auto* windowed = dynamic_cast<TWinControl*>(fOwnerControl);
  switch (command) {
    case CMD_SKIN_NEW:
      // A new skin keeps the binding updating until CMD_SKIN_REFRESH clears the flag.
      Updating = true;
      UpdateIndexes();
      break;
    case CMD_SKIN_REMOVE:
      // The manager is dropped only when it is itself being destroyed; otherwise the binding keeps
      // it and clears only the indexes.
      if (fSkinManager != nullptr && StateHas(fSkinManager, csDestroying)) {
        fSkinManager->RemoveFreeNotification(fLink.get());
        fSkinManager = nullptr;
      }
      BorderIndex = SkinIndex = PatternIndex = HotPatternIndex = -1;
      Updating = true;
      if (fCacheBmp)
        fCacheBmp->SetSize(0, 0);
      if (IsEditKind())
        ApplyWindowColours();
      break;
    case CMD_SKIN_REFRESH:
      BGChanged = true;
      Updating = false;
      if (Skinned()) {
        if (IsEditKind())
          ApplySkinColours();
        if (windowed != nullptr)
          TellForm(windowed);
      }
      break;
    case CMD_GET_CACHE:
      // Clearing first means an empty cache answers with no image rather than with whatever an
      // earlier answer left.
      SharedBgRef = {};
      if (fCacheBmp && !fCacheBmp->Empty())
        SharedBgRef = {fCacheBmp.get(), 0, 0, true};
      break;
    case CMD_IS_SKINNED:
      Answer(m, 1);
      break;
    case CMD_SET_UPDATING:
      // Argument 1 sets the flag and any other value clears it.
      Updating = argument == 1;
      break;
    case CMD_SET_PAINTING:
      Painting = argument == 1;
      break;
    case CMD_CACHE_INVALID:
      Answer(m, (BGChanged || IsUpdating()) ? 1 : 0);
      break;
    case CMD_GET_HALF_VISIBLE:
      Answer(m, PartlyOutside ? 1 : 0);
      break;
    case CMD_PARENT_CHANGED:
      // Only see-through controls mark their cache stale, and only when the argument is 1.
      if (IsSeeThrough() && argument == 1)
        BGChanged = true;
      break;
    case CMD_SECTION_CHANGED:
      // This is an exact match against the stored upper-case name.
      if (fSkinSection == SkinChangedSection)
        Invalidate();
      break;
    case CMD_SET_MANAGER:
      LinkedManager = reinterpret_cast<TskSkinManager*>(m.LParam);
      break;
    case CMD_INVALIDATE:
      BGChanged = true;
      break;
    case CMD_GET_PAINTS_BG:
      Answer(m, AnswerPaintsBg());
      break;
    case CMD_REPAINT: {
      const bool showsParent = ShowsParent();
      // BGChanged is never cleared here; it is only set when the parent shows through.
      BGChanged = BGChanged || showsParent;
      // Argument 1 also invalidates the window and all its child windows, without erasing.
      if (windowed != nullptr && argument == 1 && windowed->HandleAllocated())
        RedrawWindow(windowed->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_NOERASE);
      // The repaint is passed on to child controls, with the same argument, only when this control
      // shows its parent.
      if (showsParent && windowed != nullptr) {
        for (int i = 0; i < windowed->ControlCount(); ++i) {
          TControl* child = windowed->Controls(i);
          if (!StateHas(child, csDestroying))
            child->Perform(SM_SKINCMD, SkinCommandWParam(CMD_REPAINT, argument), 0);
        }
      }
      break;
    }
    case CMD_GET_BG_COLOR:
      AnswerBgColor();
      // Result is 1 whatever colour was computed; the colour itself is in BgFillColor.
      Answer(m, 1);
      break;
    case CMD_SET_HALF_VISIBLE:
      PartlyOutside = true;
      break;
    case CMD_GET_APPLICATION:
      Answer(m, reinterpret_cast<LRESULT>(Application));
      break;
    default:
      break;
  }
}

bool TskCommonData::HandleMessage(TMessage& m) {
  // Skin commands are always consumed. Other messages return false, except WM_UPDATEUISTATE on a
  // skinned control.
  if (m.Msg == SM_SKINCMD) {
    HandleSkinCommand(m);
    return true;
  }
  TControl* control = fOwnerControl;
  if (control == nullptr)
    return false;
  auto* windowed = dynamic_cast<TWinControl*>(control);
  const bool designing = StateHas(control, csDesigning);
  switch (m.Msg) {
    case WM_MOVE:
      // A moved control that shows its parent repaints itself and, through CMD_REPAINT, its
      // children.
      if (ShowsParent())
        control->Perform(SM_SKINCMD, SkinCommandWParam(CMD_REPAINT, 1), 0);
      break;
    case WM_SIZE:
      if (Skinned()) {
        BGChanged = true;
        const TskGeneralData* section = Section();
        // With a gradient section, children anchored neither right nor bottom are told to repaint.
        if (windowed != nullptr && section != nullptr && section->GradientPercent > 0 &&
            !section->GradientArray.empty()) {
          for (int i = 0; i < windowed->ControlCount(); ++i) {
            TControl* child = windowed->Controls(i);
            if (!StateHas(child, csDestroying) && (child->Anchors() & (akRight | akBottom)) == 0)
              child->Perform(SM_SKINCMD, SkinCommandWParam(CMD_REPAINT, 1), 0);
          }
        }
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Only tab-stop controls track focus and mark their cache stale on it.
      if (windowed != nullptr && windowed->TabStop()) {
        BGChanged = true;
        Focused = m.Msg == WM_SETFOCUS;
      }
      break;
    case CM_SYSFONTCHANGED:
    case CM_ENABLEDCHANGED:
      // Focus and hover flags reset here; later focus and mouse messages set them again.
      Focused = false;
      MouseAbove = false;
      break;
    case CM_VISIBLECHANGED:
      if (fCacheBmp) {
        // Becoming visible marks the cache stale, and hiding frees its pixels.
        if (m.WParam != 0)
          BGChanged = true;
        else
          fCacheBmp->SetSize(0, 0);
      }
      break;
    case CM_MOUSEENTER:
      if (designing)
        break;
      if (windowed != nullptr && DefaultManager != nullptr) {
        for (int i = 0; i < windowed->ControlCount(); ++i) {
          TControl* child = windowed->Controls(i);
          TskCommonData* data = SkinDataOf(child);
          // Children still marked as under the mouse, other than the one named in LParam, are sent
          // CM_MOUSELEAVE.
          if (data != nullptr && data->MouseAbove && reinterpret_cast<LPARAM>(child) != m.LParam)
            child->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(child));
        }
        if (HasHoverState())
          MouseAbove = true;
        // The manager is told the hot window; a control without a handle passes null.
        DefaultManager->SetHotControl(windowed->HandleAllocated() ? windowed->Handle() : nullptr);
      } else if (HasHoverState()) {
        MouseAbove = true;
      }
      break;
    case CM_MOUSELEAVE:
      if (!designing && HasHoverState())
        MouseAbove = false;
      break;
    case WM_UPDATEUISTATE:
      // Classic visual themes do not exist here; an unskinned control lets it through.
      if (Skinned()) {
        m.Result = 1;
        return true;
      }
      break;
    case WM_PARENTNOTIFY:
      // The low word of WParam names the child event. A child window's creation notifies the form.
      if (windowed != nullptr && (m.WParam & 0xFFFF) == WM_CREATE)
        TellForm(windowed);
      break;
    default:
      break;
  }
  return false;
}

std::string DefaultSectionOfType(unsigned t) {
  auto in = [t](unsigned from, unsigned to) { return t >= from && t <= to; };
  // Type numbers are matched exactly. Unlisted types give an empty string, and DefaultSection then
  // falls back to the class name.
  if (in(2, 8) || t == 10 || t == 41 || t == 76 || t == 78 || t == 83 || t == 84 || t == 96 ||
      t == 97 || t == 131 || t == 140 || t == 227)
    return "EDIT";
  if (in(11, 18) || t == 81 || t == 82)
    return "COMBOBOX";
  switch (t) {
    case 19:
      return "BAR";
    case 20:
      return "BARTITLE";
    case 32:
    case 152:
      return "CHECKBOX";
    case 33:
      return "RADIOBUTTON";
    case 51:
    case 59:
    case 68:
    case 73:
      return "PANEL";
    case 52:
    case 58:
      return "PANEL_LOW";
    case 53:
    case 54:
    case 60:
      return "TOOLBAR";
    case 56:
      return "DRAGBAR";
    case 57:
      return "TABSHEET";
    case 74:
    case 226:
      return "GROUPBOX";
    case 75:
      return "SPLITTER";
    case 92:
    case 95:
      return "SPEEDBUTTON";
    case 93:
    case 94:
      return "BUTTON";
    case 98:
      return "TOOLBUTTON";
    case 141:
    case 143:
      return "PAGECONTROL";
    case 151:
      return "STATUSBAR";
    case 161:
      return "GAUGE";
    case 165:
      return "TRACKBAR";
    default:
      return "";
  }
}
