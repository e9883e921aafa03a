/*
 * Sets up one run of the program, isolated in a temporary folder, against a freshly started
 * simulator. The constructor writes the fake player script and a registry file, then points
 * environment variables at them. It swaps in a program folder, player operations that record
 * terminations, and a browser view factory whose views record navigations. Then it builds the
 * application and both forms, wraps web1's completion and resource handlers to record the label,
 * and hooks message boxes so each is answered with OK. The destructor puts back the factory,
 * folder source and player operations it replaced. Free helpers parse the channels out of the zap
 * page and Enigma 2 page texts the tests load.
 */
#include "tests/app/ReceiverSession.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/TForm2.h"
#include "framework/TWebBrowser.h"
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "platform/browser/HeadlessBrowserView.h"

namespace {

// The fake player reads this variable to find its record file; the constructor sets it to
// starts.txt in the session folder.
constexpr char kRecordVariable[] = "P1_FAKE_PLAYER_RECORD";

// Appends its arguments, each in brackets, as one line: one write, so that players started
// back to back do not mix their lines.
constexpr char kFakePlayer[] =
    "#!/bin/sh\n"
    "line=\n"
    "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
    "printf '%s\\n' \"$line\" >> \"$P1_FAKE_PLAYER_RECORD\"\n";

// A CBT hook: when a dialog of the standard class "#32770" is activated, its OK button gets a
// posted click and the texts of its other children are joined by newlines into one entry. Every
// hook call is passed on, message box or not.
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

// Collects the double-quoted strings of the first "new Array(" at or after from, up to the closing
// parenthesis. For example, new Array("ARD", "ZDF") gives {"ARD", "ZDF"}. A ')' inside quotes does
// not end the array, because each quoted string is skipped whole; an unterminated quote ends the
// scan with what was found so far.
std::vector<std::string> QuotedItems(const std::string& text, size_t from) {
  std::vector<std::string> items;
  const size_t open = text.find("new Array(", from);
  if (open == std::string::npos)
    return items;
  // 10 is the length of "new Array(".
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
  // The leading tab limits matches to tab-indented assignments, so "\tchannels[2] = new
  // Array(...)" gives index 2 and "channelRefs" is never taken for "channels".
  const std::string key = "\t" + name + "[";
  for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + 1)) {
    const int index = std::atoi(text.c_str() + p + key.size());
    // Searching from the key's own position makes QuotedItems read this assignment's array, not an
    // earlier one.
    arrays.emplace_back(index, QuotedItems(text, p));
  }
  return arrays;
}

// Forwards to the view the program would have made, and records the URLs given to Navigate.
class TRecordingView : public TBrowserView {
 public:
  // The inner view's events are relayed to this wrapper's own callbacks, which the program sets on
  // the view it was given. The lambdas capture this, which is safe only because the wrapper owns
  // the inner view.
  explicit TRecordingView(std::unique_ptr<TBrowserView> inner) : fInner(std::move(inner)) {
    fInner->OnBeforeNavigate = [this](const std::string& url, bool* cancel) {
      if (OnBeforeNavigate)
        OnBeforeNavigate(url, cancel);
    };
    fInner->OnDocumentComplete = [this](const std::string& url, bool isPage) {
      if (OnDocumentComplete)
        OnDocumentComplete(url, isPage);
    };
    fInner->OnResourceLoaded = [this](const std::string& url) {
      if (OnResourceLoaded)
        OnResourceLoaded(url);
    };
  }
  void Navigate(const std::string& url) override {
    fLog.push_back(url);
    fInner->Navigate(url);
  }
  void SetVisible(bool visible) override { fInner->SetVisible(visible); }
  bool Visible() const override { return fInner->Visible(); }
  void SetSilent(bool silent) override { fInner->SetSilent(silent); }
  bool Silent() const override { return fInner->Silent(); }
  void SetBounds(HWND parent, const TRect& clientRect) override {
    fInner->SetBounds(parent, clientRect);
  }
  TBrowserView& Inner() { return *fInner; }
  const std::vector<std::string>& Log() const { return fLog; }

 private:
  std::unique_ptr<TBrowserView> fInner;
  std::vector<std::string> fLog;
};

// The reference cast throws std::bad_cast if web1's view was not made by the session's factory.
TRecordingView& RecordingWeb1() {
  return dynamic_cast<TRecordingView&>(Form1->web1->View());
}

}  // namespace

std::vector<std::string>& TReceiverSession::MessageBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

TReceiverSession::TReceiverSession(sim::TSimulatorConfig config) {
  fTempFolder = fDir / "temp/";
  const std::string programDir = fDir / "program/";
  ::mkdir(fTempFolder.c_str(), 0700);
  ::mkdir((fDir / "bin").c_str(), 0755);
  ::mkdir(programDir.c_str(), 0755);
  // Written into bin, which the PATH set below searches first, so the program's player start finds
  // this script.
  WriteTextFile(fDir / "bin/strob", kFakePlayer, 0755);
  WriteTextFile(programDir + "main.htm", "<html><body>start page</body></html>");
  // The player library in the version the program requires.
  const std::string store = fDir / "registry.reg";
  // The player version the program checks before it enables the connect button.
  WriteTextFile(store,
                "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n"
                "\"Version\"=\"0.8.6b\"\n",
                0600);
  const char* path = std::getenv("PATH");
  const std::string searchPath = fDir / "bin" + (path ? std::string(":") + path : "");
  const std::string record = fDir / "starts.txt";
  const std::string programFiles = fDir / "Program Files";
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"TMPDIR", fTempFolder},
                                    {"PATH", searchPath},
                                    {kRecordVariable, record},
                                    {"PROJECT1_REGISTRY", store},
                                    {"PROJECT1_PROGRAM_FILES", programFiles}})
    fEnv.push_back(std::make_unique<TScopedEnv>(name, value.c_str()));

  fSimulator = std::make_unique<sim::TSimulator>(std::move(config));
  fSimulator->Start();

  SetProgramDirSource([programDir] { return programDir; });
  TPlayerOperations player = TPlayerOperations::System();
  // Terminations are only recorded, so no real player process is ended.
  player.KillTask = [this](const std::string& name) { fTerminations.push_back(name); };
  SetMainWindowPlayerOperations(player);
  // Kept so the destructor can restore it; the new factory wraps the previous one's view, or a
  // headless view when there was none.
  fPreviousFactory = BrowserViewFactory();
  SetBrowserViewFactory([previous = fPreviousFactory]() -> std::unique_ptr<TBrowserView> {
    std::unique_ptr<TBrowserView> inner =
        previous ? previous() : std::make_unique<THeadlessBrowserView>();
    return std::make_unique<TRecordingView>(std::move(inner));
  });

  fApp = std::make_unique<TApplication>(nullptr);
  fApp->Initialize();
  fApp->CreateForm(Form1);
  fApp->CreateForm(Form2);

  // Around the handler the form data bound: the control's dispatch still reports what escapes.
  TDocumentCompleteEvent handler = Form1->web1->OnDocumentComplete;
  Form1->web1->OnDocumentComplete = [this, handler](TObject* sender, const std::string& url,
                                                    bool isPage) {
    if (BeforeCompletion)
      BeforeCompletion(url, isPage);
    // The depth is counted up before the handler runs, so a completion that runs nested inside it,
    // while a request pumps the loop, records depth 2. Because records are pushed when a handler
    // ends, nested records come before their outer one.
    TCompletionRecord record{url, isPage, ++fDepth, false, {}};
    try {
      handler(sender, url, isPage);
    } catch (...) {
      --fDepth;
      record.failed = true;
      record.caption = StatusCaption();
      fCompletions.push_back(record);
      // Rethrown after recording, so the control's dispatch still sees the failure.
      throw;
    }
    --fDepth;
    record.caption = StatusCaption();
    fCompletions.push_back(record);
  };

  TResourceLoadedEvent resourceHandler = Form1->web1->OnResourceLoaded;
  Form1->web1->OnResourceLoaded = [this, resourceHandler](TObject* sender, const std::string& url) {
    TResourceRecord record{url, false, {}};
    try {
      resourceHandler(sender, url);
    } catch (...) {
      record.failed = true;
      record.caption = StatusCaption();
      fResources.push_back(record);
      throw;
    }
    record.caption = StatusCaption();
    fResources.push_back(record);
  };

  // The list is static and outlives sessions, so it is emptied for each new one.
  MessageBoxes().clear();
  // Installed before the form is shown, so boxes raised during start-up are answered too.
  fBoxHook = SetWindowsHookEx(WH_CBT, &AnswerMessageBox, nullptr, 0);
  Form1->Show();
  PumpUntil([] { return Form1->Button1->Enabled() && Form1->Showing(); }, 5000);
}

void TReceiverSession::RemovePlayer() {
  std::remove((fDir / "bin/strob").c_str());
}

TReceiverSession::~TReceiverSession() {
  // The hook goes first, then the simulator, and the application is destroyed before the factory
  // and sources it used are restored.
  UnhookWindowsHookEx(fBoxHook);
  fSimulator->Stop();
  fApp.reset();
  SetBrowserViewFactory(fPreviousFactory);
  SetProgramDirSource(nullptr);
  SetMainWindowPlayerOperations(TPlayerOperations::System());
}

TBrowserView& TReceiverSession::Web1() {
  return RecordingWeb1().Inner();
}

THeadlessBrowserView* TReceiverSession::HeadlessWeb1() {
  return dynamic_cast<THeadlessBrowserView*>(&Web1());
}

const std::vector<std::string>& TReceiverSession::Navigations() const {
  return RecordingWeb1().Log();
}

std::string TReceiverSession::Address() const {
  return "127.0.0.1:" + std::to_string(fSimulator->WebPort());
}

void TReceiverSession::Connect(const std::string& address, const std::string& password) {
  Form1->SetAddressText(address);
  Form1->SetPasswordText(password);
  // A short pump lets the field changes settle before the click.
  PumpUntil([] { return false; }, 50);
  // A point inside the button's client area, turned into screen coordinates for the click.
  const TPoint p = Form1->Button1->ClientToScreen({20, 10});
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
  // done() is asked once more, so a condition met on the deadline still counts as success.
  return done();
}

std::vector<std::string> TReceiverSession::PlayerStarts() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(fDir / "starts.txt"));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Polls the record file every 5 ms without running the application's loop; the player script
// appends to the file on its own.
bool TReceiverSession::WaitForPlayerStarts(size_t n, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (PlayerStarts().size() < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return PlayerStarts().size() >= n;
}

// Pairs each bouquet's names with the references of the same index, cut to the shorter array. For
// example, channels[0] = ("A","B","C") with channelRefs[0] = ("r1","r2") gives (0,0,A,r1) and
// (0,1,B,r2).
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
  // The second URL is relative and has no frame, so it goes to the page itself.
  return {{"vlccmd", "http://127.0.0.1:8080/?control=pause"},
          {"", "/cgi-bin/zapTo?path=" + channel.reference +
                   "&curBouquet=" + std::to_string(channel.bouquet) +
                   "&curChannel=" + std::to_string(channel.channel)}};
}

// Each data-ref value is paired with the next data-name after it; the scan stops at the first pair
// that is not complete. For example, data-ref="1:0:1" data-name="ZDF" gives {"ZDF", "1:0:1"}.
std::vector<TE2PageChannel> E2PageChannels(const std::string& document) {
  std::vector<TE2PageChannel> channels;
  const std::string refKey = "data-ref=\"", nameKey = "data-name=\"";
  for (size_t p = document.find(refKey); p != std::string::npos;
       p = document.find(refKey, p + 1)) {
    const size_t refEnd = document.find('"', p + refKey.size());
    const size_t name = document.find(nameKey, refEnd);
    const size_t nameEnd = document.find('"', name + nameKey.size());
    if (refEnd == std::string::npos || name == std::string::npos || nameEnd == std::string::npos)
      break;
    channels.push_back({document.substr(name + nameKey.size(), nameEnd - name - nameKey.size()),
                        document.substr(p + refKey.size(), refEnd - p - refKey.size())});
  }
  return channels;
}

std::string E2ZapRequest(const TE2PageChannel& channel) {
  // encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ) as %XX.
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : channel.reference) {
    // Cast to unsigned char so that isalnum and the hex digits get values from 0 to 255.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      // For example, ':' (0x3A) becomes "%3A", so the reference "1:0:1" is sent as "1%3A0%3A1".
      encoded += kDigits[byte & 15];
    }
  }
  return "/api/zap?sRef=" + encoded + "&_=1";
}
