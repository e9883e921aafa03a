#include "tests/app/ReceiverSession.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/HeadlessScreen.h"
#include "platform/Window.h"

namespace {

constexpr char kRecordVariable[] = "P1_FAKE_PLAYER_RECORD";

// Appends its arguments, each in brackets, as one line: one write, so that players started
// back to back do not mix their lines.
constexpr char kFakePlayer[] =
    "#!/bin/sh\n"
    "line=\n"
    "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
    "printf '%s\\n' \"$line\" >> \"$P1_FAKE_PLAYER_RECORD\"\n";

LRESULT AnswerMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  const HWND box = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetClassNameOf(box) == "#32770") {
    std::string texts;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(c) == IDOK) {
        PostMessage(c, BM_CLICK, 0, 0);
        continue;
      }
      const std::string text = GetWindowTextOf(c);
      if (!text.empty())
        texts += (texts.empty() ? "" : "\n") + text;
    }
    TReceiverSession::MessageBoxes().push_back(texts);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<std::string> QuotedItems(const std::string& text, size_t from) {
  std::vector<std::string> items;
  const size_t open = text.find("new Array(", from);
  if (open == std::string::npos)
    return items;
  size_t p = open + 10;
  while (p < text.size() && text[p] != ')') {
    if (text[p] == '"') {
      const size_t close = text.find('"', p + 1);
      if (close == std::string::npos)
        break;
      items.push_back(text.substr(p + 1, close - p - 1));
      p = close + 1;
    } else {
      ++p;
    }
  }
  return items;
}

// The arrays "name[i] = new Array(...)" of a script, by index.
std::vector<std::pair<int, std::vector<std::string>>> IndexedArrays(const std::string& text,
                                                                    const std::string& name) {
  std::vector<std::pair<int, std::vector<std::string>>> arrays;
  const std::string key = "\t" + name + "[";
  for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + 1)) {
    const int index = std::atoi(text.c_str() + p + key.size());
    arrays.emplace_back(index, QuotedItems(text, p));
  }
  return arrays;
}

}  // namespace

std::vector<std::string>& TReceiverSession::MessageBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

TReceiverSession::TReceiverSession(sim::TSimulatorConfig config) {
  fTempFolder = fDir / "temp/";
  ::mkdir(fTempFolder.c_str(), 0700);
  ::mkdir((fDir / "bin").c_str(), 0755);
  ::mkdir((fDir / "program").c_str(), 0755);
  WriteTextFile(fDir / "bin/strob", kFakePlayer, 0755);
  const char* path = std::getenv("PATH");
  const std::string searchPath = fDir / "bin" + (path ? std::string(":") + path : "");
  fTmpEnv = std::make_unique<TScopedEnv>("TMPDIR", fTempFolder.c_str());
  fPathEnv = std::make_unique<TScopedEnv>("PATH", searchPath.c_str());
  const std::string record = fDir / "starts.txt";
  fRecordEnv = std::make_unique<TScopedEnv>(kRecordVariable, record.c_str());

  fSimulator = std::make_unique<sim::TSimulator>(std::move(config));
  fSimulator->Start();

  fForm = Application->CreateForm<TForm>();
  fForm->SetBounds(40, 40, 702, 454);
  fForm->SetCaption("Receiver");
  fAddress = new TEdit(fForm);
  fAddress->SetParent(fForm);
  fAddress->SetBounds(7, 30, 121, 21);
  fPassword = new TEdit(fForm);
  fPassword->SetParent(fForm);
  fPassword->SetBounds(262, 29, 121, 21);
  fPassword->SetPasswordChar('*');
  fButton1 = new TButton(fForm);
  fButton1->SetParent(fForm);
  fButton1->SetBounds(13, 4, 145, 22);
  fButton1->SetCaption("CONNECT>>info");
  fButton1->OnClick = [this](TObject*) { fLogic->Connect(); };
  fLabel = new TLabel(fForm);
  fLabel->SetParent(fForm);
  fLabel->SetBounds(6, 55, 252, 20);
  fMemo1 = new TMemo(fForm);
  fMemo1->SetParent(fForm);
  fMemo1->SetVisible(false);

  fWeb1 = CreateBrowserView();
  fWeb1->SetBounds(fForm->Handle(), {8, 76, 688, 435});
  fWeb1->OnDocumentComplete = [this](const std::string& url, bool isPage) {
    Web1DocumentComplete(url, isPage);
  };

  // The main window's client as its form data sets it up.
  TNetHTTPRequest& request = fNetHTTP1.Request();
  request.Accept = "text/html, */*";
  request.ContentType = "text/html";
  request.UserAgent = "Mozilla/3.0 (compatible; Net Library)";
  request.BasicAuthentication = true;
  request.ContentLength = -1;
  fNetHTTP1.HTTPOptions = hoForceEncodeParams;
  fNetHTTP1.AllowCookies = true;
  fNetHTTP1.ReadTimeout = 0;
  fNetHTTP1.OnAuthorization = [this](TNetCustomHTTP* sender, TNetAuthentication*, bool& handled) {
    fLogic->NetHTTP1Authorization(sender->Request(), handled);
  };

  TPlayerOperations player = TPlayerOperations::System();
  player.KillTask = [this](const std::string& name) { fTerminations.push_back(name); };
  fLogic = std::make_unique<TMainWindowLogic>(*this, fDir / "program/", std::move(player));
  fLogic->FormCreate();
  MessageBoxes().clear();
  fBoxHook = SetWindowsHookEx(WH_CBT, &AnswerMessageBox, nullptr, 0);
}

TReceiverSession::~TReceiverSession() {
  UnhookWindowsHookEx(fBoxHook);
  fSimulator->Stop();
  fWeb1.reset();
  delete fForm;
}

std::string TReceiverSession::Address() const {
  return "127.0.0.1:" + std::to_string(fSimulator->WebPort());
}

void TReceiverSession::Connect(const std::string& address, const std::string& password) {
  fForm->Show();
  PumpUntil([] { return false; }, 50);
  fAddress->SetText(address);
  fPassword->SetText(password);
  const TPoint p = fButton1->ClientToScreen({20, 10});
  if (ClickAt)
    ClickAt(p);
  else
    HeadlessScreen()->Click(p.X, p.Y);
}

bool TReceiverSession::PumpUntil(const std::function<bool()>& done, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // A timer wakes the loop's wait, so that the deadline is seen without input.
  const std::uintptr_t timer = SetTimer(nullptr, 0, 10, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    Application->HandleMessage();
  KillTimer(nullptr, timer);
  return done();
}

std::vector<std::string> TReceiverSession::PlayerStarts() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(fDir / "starts.txt"));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool TReceiverSession::WaitForPlayerStarts(size_t n, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (PlayerStarts().size() < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return PlayerStarts().size() >= n;
}

void TReceiverSession::Web1DocumentComplete(const std::string& url, bool isPage) {
  if (BeforeCompletion)
    BeforeCompletion(url, isPage);
  TCompletionRecord record{url, isPage, ++fDepth, false, {}};
  try {
    fLogic->DocumentComplete(reinterpret_cast<std::uintptr_t>(fForm->Handle()),
                             [this](const std::string& u) {
                               fGets.push_back(u);
                               return fNetHTTP1.Get(u);
                             });
  } catch (...) {
    // The browser control's dispatch catches what the handler lets escape and reports it.
    --fDepth;
    record.failed = true;
    record.caption = StatusCaption();
    fCompletions.push_back(record);
    Application->HandleException(std::current_exception());
    return;
  }
  --fDepth;
  record.caption = StatusCaption();
  fCompletions.push_back(record);
}

std::string TReceiverSession::AddressText() const {
  return fAddress->Text();
}
void TReceiverSession::SetAddressText(const std::string& text) {
  fAddress->SetText(text);
}
std::string TReceiverSession::PasswordText() const {
  return fPassword->Text();
}
void TReceiverSession::SetPasswordText(const std::string& text) {
  fPassword->SetText(text);
}
std::string TReceiverSession::StatusCaption() const {
  return fLabel->Caption();
}
void TReceiverSession::SetStatusCaption(const std::string& caption) {
  fLabel->SetCaption(caption);
}
void TReceiverSession::SetConnectEnabled(bool enabled) {
  fButton1->SetEnabled(enabled);
}
void TReceiverSession::ShowErrorBox(const std::string& text) {
  Application->MessageBox(text, Application->Title(), MB_OK | MB_ICONSTOP);
}
void TReceiverSession::RepaintWindow() {
  fForm->Repaint();
}
void TReceiverSession::RepaintStatusLabel() {
  fLabel->Repaint();
  fForm->Update();
}
void TReceiverSession::ShowReceiverBrowser() {
  fLabel->SetVisible(true);
}
void TReceiverSession::SetReceiverBrowserVisible(bool visible) {
  fWeb1->SetVisible(visible);
}
void TReceiverSession::SetReceiverBrowserSilent(bool silent) {
  fWeb1->SetSilent(silent);
}
void TReceiverSession::NavigateReceiverBrowser(const std::string& url) {
  fNavigations.push_back(url);
  fWeb1->Navigate(url);
}
TStrings& TReceiverSession::PlaylistMemoLines() {
  return fMemo1->Lines();
}
void TReceiverSession::ProcessMessages() {
  Application->ProcessMessages();
}

std::vector<TZapChannel> ZapPageChannels(const std::string& document) {
  std::vector<TZapChannel> channels;
  const auto labels = IndexedArrays(document, "channels");
  const auto refs = IndexedArrays(document, "channelRefs");
  for (const auto& [bouquet, names] : labels) {
    for (const auto& [refBouquet, references] : refs) {
      if (refBouquet != bouquet)
        continue;
      for (size_t i = 0; i < names.size() && i < references.size(); ++i)
        channels.push_back({bouquet, static_cast<int>(i), names[i], references[i]});
    }
  }
  return channels;
}

std::vector<TZapNavigation> ChannelChangeNavigations(const TZapChannel& channel) {
  return {{"vlccmd", "http://127.0.0.1:8080/?control=pause"},
          {"", "/cgi-bin/zapTo?path=" + channel.reference + "&curBouquet=" +
                   std::to_string(channel.bouquet) + "&curChannel=" + std::to_string(channel.channel)}};
}
