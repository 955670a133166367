/*
 * Runs HTTP GET requests with WinHTTP on detached worker threads. Each request is a shared Pending
 * holding the outcome, a manual-reset event and the request handle under a lock. FetchWaiting
 * blocks its caller, pumping messages until the worker sets the event. HttpSendGet returns at
 * once: its worker posts kRequestEndedMessage to a message-only window, whose procedure calls
 * RunFinishedCallbacks on the client's thread. Failures read "number - description", from WinHTTP,
 * the HTTP status or WinHttpError. The destructor cancels every open request without waiting for
 * it.
 */
#include "win/win_http_client.h"

// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "win/win_text.h"

namespace quilvane {
namespace {

// Posted by a fire-and-forget worker once its outcome is set.
constexpr UINT kRequestEndedMessage = WM_APP + 1;
// The limit handed to WinHTTP's automatic redirects.
constexpr int kMaxRedirects = 5;
constexpr DWORD kSocketTimeout = 10060;  // WSAETIMEDOUT, what Wine's WinHTTP reports

// e.g. 404 and "Not Found" give "404 - Not Found".
std::string ErrorText(int number, const std::string& description) {
  return std::to_string(number) + " - " + description;
}

// WinHTTP's own texts, for systems whose winhttp.dll carries no message table.
std::string WinHttpDescription(DWORD number) {
  switch (number) {
    case ERROR_WINHTTP_TIMEOUT: return "The operation timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "The connection with the server was reset or terminated, or an incompatible SSL protocol was encountered";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "The server response could not be parsed";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return "The operation was canceled";
    case ERROR_WINHTTP_REDIRECT_FAILED: return "The redirection failed";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "The URL specified a scheme other than \"http:\" or \"https:\"";
    case ERROR_WINHTTP_INVALID_URL: return "The URL is invalid";
    default: break;
  }
  // Tries winhttp.dll's message table, then the system's; when both are empty the text is "Network
  // error".
  std::string text = SystemErrorText(number, L"winhttp.dll");
  if (text.empty()) {
    text = SystemErrorText(number);
  }
  return text.empty() ? "Network error" : text;
}

// The failure of the last WinHTTP call as "number - description"; both time-out numbers read alike.
std::string LastErrorText() {
  DWORD number = GetLastError();
  // Both time-out numbers become ERROR_WINHTTP_TIMEOUT, so the number and the text come out alike.
  if (number == kSocketTimeout) {
    number = ERROR_WINHTTP_TIMEOUT;
  }
  return ErrorText(static_cast<int>(number), WinHttpDescription(number));
}

// Closes a WinHTTP handle when it goes out of scope.
struct InternetHandle {
  HINTERNET handle = nullptr;
  ~InternetHandle() {
    if (handle != nullptr) {
      WinHttpCloseHandle(handle);
    }
  }
};

}  // namespace

// One request on its worker thread, owned jointly by the client and the worker, so a
// client that goes away need not wait for a request stuck in a blocking WinHTTP call
// (closing the handle does not end every such call). The request handle is closed by
// whoever takes it out under the lock: the worker at its end, or the client to cut it short.
struct WinHttpClient::Pending {
  // Manual reset: once set it stays set, so OpenRequests and RunFinishedCallbacks can poll it with
  // a zero wait any number of times.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set when the worker has its outcome
  std::mutex lock;
  HINTERNET request = nullptr;
  // Run checks this before it publishes its request handle, so a Cancel that comes first still
  // stops the request.
  bool cancelled = false;
  Outcome outcome;
  RequestEnded onFinished;
  // Only these entries are removed by RunFinishedCallbacks; FetchWaiting removes its own entry.
  bool fireAndForget = false;

  ~Pending() {
    if (done != nullptr) {
      CloseHandle(done);
    }
  }

  void Cancel() {
    HINTERNET handle = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock);
      cancelled = true;
      // Taking the handle out under the lock means only one side ever closes it.
      handle = std::exchange(request, nullptr);
    }
    if (handle != nullptr) {
      WinHttpCloseHandle(handle);  // ends the worker's call where WinHTTP allows it
    }
  }

  bool Cancelled() {
    std::lock_guard<std::mutex> guard(lock);
    return cancelled;
  }

  void Run(const std::wstring& url, DWORD timeoutMs, bool keepBody);
};

void WinHttpClient::Pending::Run(const std::wstring& url, DWORD timeoutMs, bool keepBody) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  // A length of -1 makes WinHttpCrackUrl point into `url` instead of copying, so host and path are
  // built from pointer and length.
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    outcome.errorText = ErrorText(static_cast<int>(WinHttpError::BadAddress), "The address is not an http URL");
    return;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) {
    path = L"/";
  }

  InternetHandle session{
      WinHttpOpen(L"Quilvane", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)};
  if (session.handle == nullptr) {
    outcome.errorText = LastErrorText();
    return;
  }
  const int timeout = static_cast<int>(timeoutMs);
  // One time-out for name resolution, connect, send and receive alike.
  WinHttpSetTimeouts(session.handle, timeout, timeout, timeout, timeout);
  InternetHandle connection{WinHttpConnect(session.handle, host.c_str(), parts.nPort, 0)};
  if (connection.handle == nullptr) {
    outcome.errorText = LastErrorText();
    return;
  }
  HINTERNET handle = WinHttpOpenRequest(connection.handle, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  if (handle == nullptr) {
    outcome.errorText = LastErrorText();
    return;
  }
  // Without this one a silent server is waited for without end on some systems.
  DWORD receiveResponse = timeoutMs;
  WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveResponse, sizeof(receiveResponse));
  DWORD redirects = kMaxRedirects;
  WinHttpSetOption(handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof(redirects));
  {
    // Checking `cancelled` and publishing the handle under one lock means a Cancel either finds
    // the handle and closes it, or is seen here before the request starts.
    std::lock_guard<std::mutex> guard(lock);
    if (cancelled) {
      WinHttpCloseHandle(handle);
      outcome.errorText =
          ErrorText(ERROR_WINHTTP_OPERATION_CANCELLED, WinHttpDescription(ERROR_WINHTTP_OPERATION_CANCELLED));
      return;
    }
    request = handle;
  }

  // Sends the request, then waits for the reply's headers.
  bool ok = WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
            WinHttpReceiveResponse(handle, nullptr);
  if (ok) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    // A non-success status is a failure with its reason phrase, e.g. "404 - Not Found"; the status
    // is still recorded below.
    if (!IsSuccessStatus(static_cast<int>(status))) {
      wchar_t reason[256] = {};
      // The size is in bytes, not characters.
      DWORD reasonSize = sizeof(reason);
      WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_TEXT, WINHTTP_HEADER_NAME_BY_INDEX, reason, &reasonSize,
                          WINHTTP_NO_HEADER_INDEX);
      const std::string reasonText = Narrow(reason);
      outcome.errorText = ErrorText(static_cast<int>(status), reasonText.empty() ? "HTTP error" : reasonText);
      ok = false;
    }
    outcome.status = static_cast<int>(status);
  } else {
    outcome.errorText = LastErrorText();
  }
  std::int64_t received = 0;  // body bytes read, kept or not
  // Reads chunk by chunk until WinHTTP reports nothing more available.
  while (ok) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(handle, &available)) {
      outcome.errorText = LastErrorText();
      ok = false;
      break;
    }
    if (available == 0) {
      break;
    }
    // A report's reply is drained unkept, but no longer than a kept one may be.
    if (received + available > kMaxBodyBytes) {
      outcome.errorText = ErrorText(static_cast<int>(WinHttpError::TooLarge), "The reply is too large");
      ok = false;
      break;
    }
    std::string chunk(available, '\0');
    DWORD read = 0;
    if (!WinHttpReadData(handle, chunk.data(), available, &read)) {
      outcome.errorText = LastErrorText();
      ok = false;
      break;
    }
    received += read;
    if (keepBody) {
      outcome.body.append(chunk.data(), read);
    }
  }
  outcome.ok = ok;
  // A failed request never returns a partial body; a failure status such as 404 is kept, but a
  // success status is cleared.
  if (!ok) {
    outcome.body.clear();
    if (IsSuccessStatus(outcome.status)) {
      outcome.status = 0;  // cut off or too large: no whole reply came back
    }
  }
  // Takes the handle back under the lock; null when Cancel has already closed it.
  HINTERNET mine = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    mine = std::exchange(request, nullptr);
  }
  if (mine != nullptr) {
    WinHttpCloseHandle(mine);
  }
}

namespace {

LRESULT CALLBACK ClientWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRequestEndedMessage) {
    // The client pointer is set once the window has been created; before that it is null and the
    // message is only answered.
    auto* client = reinterpret_cast<WinHttpClient*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (client != nullptr) {
      client->RunFinishedCallbacks();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Dispatches every message waiting in the thread's queue, then returns.
void DefaultPump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

// An empty pump is replaced by DefaultPump.
WinHttpClient::WinHttpClient(std::chrono::milliseconds timeout, MessagePump pump)
    : m_timeout(timeout), m_pump(pump ? std::move(pump) : MessagePump(DefaultPump)) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ClientWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilvaneHttpClient";
  RegisterClassW(&windowClass);  // fails harmlessly when a second client registers again
  // HWND_MESSAGE makes a message-only window: it receives posted messages but is never shown.
  HWND window = CreateWindowExW(0, L"QuilvaneHttpClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  // Without a window, HttpSendGet workers post nothing and their callbacks run only when
  // RunFinishedCallbacks is called directly.
  if (window != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  m_window = window;
}

WinHttpClient::~WinHttpClient() {
  for (auto& pending : m_pending) {
    // Each worker holds its own shared_ptr, so its Pending outlives this list.
    pending->Cancel();
  }
  m_pending.clear();  // workers still in a call finish on their own and drop their share
  if (m_window != nullptr) {
    DestroyWindow(static_cast<HWND>(m_window));
  }
}

int WinHttpClient::OpenRequests() const {
  int open = 0;
  for (const auto& pending : m_pending) {
    // A zero wait only polls: an unset event means the request is still open.
    if (WaitForSingleObject(pending->done, 0) != WAIT_OBJECT_0) {
      ++open;
    }
  }
  return open;
}

int WinHttpClient::RunFinishedCallbacks() {
  int ran = 0;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    Pending& pending = **it;
    // Skips entries owned by FetchWaiting and entries whose worker has not finished.
    if (!pending.fireAndForget || WaitForSingleObject(pending.done, 0) != WAIT_OBJECT_0) {
      ++it;
      continue;
    }
    // The callback and error text are taken before the erase, which can destroy the Pending; the
    // callback runs afterwards, so it may start new requests.
    RequestEnded onFinished = std::move(pending.onFinished);
    const std::string errorText = pending.outcome.errorText;
    it = m_pending.erase(it);
    if (onFinished) {
      onFinished(errorText);
    }
    ++ran;
  }
  return ran;
}

WinHttpClient::Outcome WinHttpClient::FetchWaiting(const std::string& url, bool keepBody) {
  // Pumping messages below can reach a handler that calls this again; such a nested call gets Busy
  // instead of a second wait.
  if (m_waiting) {
    return Outcome{false, {}, ErrorText(static_cast<int>(WinHttpError::Busy), "Another request is still waiting")};
  }
  m_waiting = true;
  auto pending = std::make_shared<Pending>();
  // The raw pointer finds this entry again after the wait, since `pending` is handed to the
  // thread.
  Pending* raw = pending.get();
  const std::wstring wideUrl = Widen(url);
  const DWORD timeoutMs = static_cast<DWORD>(m_timeout.count());
  m_pending.push_back(pending);
  std::thread([pending, wideUrl, timeoutMs, keepBody] {
    pending->Run(wideUrl, timeoutMs, keepBody);
    SetEvent(pending->done);
  }).detach();
  HANDLE done = raw->done;
  // WAIT_OBJECT_0 means the event is set; any other result means input arrived, which is pumped
  // before waiting again.
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    m_pump();
  }
  Outcome outcome = std::move(raw->outcome);
  m_pending.remove_if([raw](const std::shared_ptr<Pending>& item) { return item.get() == raw; });
  m_waiting = false;
  return outcome;
}

std::chrono::milliseconds WinHttpClient::OpenRequestTimeout() const {
  static constexpr DWORD kSteps[] = {WINHTTP_OPTION_CONNECT_TIMEOUT, WINHTTP_OPTION_SEND_TIMEOUT,
                                     WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, WINHTTP_OPTION_RECEIVE_TIMEOUT};
  DWORD shortest = 0;
  for (const auto& pending : m_pending) {
    // The lock keeps Run or Cancel from closing the handle while it is queried.
    std::lock_guard<std::mutex> guard(pending->lock);
    if (pending->request == nullptr) {
      continue;
    }
    for (const DWORD step : kSteps) {
      DWORD value = 0;
      DWORD size = sizeof(value);
      // Keeps the smallest of the four time-outs over all requests that hold a handle; 0 when none
      // does.
      if (WinHttpQueryOption(pending->request, step, &value, &size) && (shortest == 0 || value < shortest)) {
        shortest = value;
      }
    }
  }
  return std::chrono::milliseconds(shortest);
}

std::string WinHttpClient::HttpGetText(const std::string& url) {
  return HttpGetReply(url).body;
}

HttpTextReply WinHttpClient::HttpGetReply(const std::string& url) {
  Outcome outcome = FetchWaiting(url, true);
  HttpTextReply reply;
  // The body only on success; the error text and status are always passed on.
  if (outcome.ok) {
    reply.body = std::move(outcome.body);
  }
  reply.errorText = std::move(outcome.errorText);
  reply.status = outcome.status;
  return reply;
}

void WinHttpClient::HttpSendGet(const std::string& url, RequestEnded onFinished) {
  auto pending = std::make_shared<Pending>();
  pending->fireAndForget = true;
  pending->onFinished = std::move(onFinished);
  const std::wstring wideUrl = Widen(url);
  const DWORD timeoutMs = static_cast<DWORD>(m_timeout.count());
  HWND window = static_cast<HWND>(m_window);
  m_pending.push_back(pending);
  std::thread([pending, wideUrl, timeoutMs, window] {
    pending->Run(wideUrl, timeoutMs, false);
    SetEvent(pending->done);
    // A cancelled request posts nothing, since its client may already be gone.
    if (window != nullptr && !pending->Cancelled()) {
      PostMessageW(window, kRequestEndedMessage, 0, 0);
    }
  }).detach();
}

void WinHttpClient::HttpDownloadFile(const std::string& url, const std::filesystem::path& target,
                                     std::string& errorText) {
  std::error_code ec;
  Outcome outcome = FetchWaiting(url, true);
  if (!outcome.ok) {
    errorText = outcome.errorText;
    // On failure an existing target file is removed as well.
    std::filesystem::remove(target, ec);
    return;
  }
  // Writes to target + ".part" and then renames it, so the target is either the whole body or
  // absent.
  std::filesystem::path partial = target;
  partial += L".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(outcome.body.data(), static_cast<std::streamsize>(outcome.body.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(partial, ec);
      std::filesystem::remove(target, ec);
      errorText = ErrorText(static_cast<int>(WinHttpError::WriteFailed), "The file could not be written");
      return;
    }
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    std::filesystem::remove(target, ec);
    errorText = ErrorText(static_cast<int>(WinHttpError::WriteFailed), "The file could not be written");
    return;
  }
  // An empty error text means the file was written.
  errorText.clear();
}

}  // namespace quilvane
