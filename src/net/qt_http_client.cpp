#include "net/qt_http_client.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <system_error>
#include <utility>

#include "util/text.h"

namespace quilvane {
namespace {

std::string ErrorText(int number, const std::string& description) {
  return std::to_string(number) + " - " + description;
}

std::string ErrorText(HttpClientError error, const std::string& description) {
  return ErrorText(static_cast<int>(error), description);
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// The address as it may appear in a message: no query, no user, no fragment.
QString PublicForm(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

// Qt's failure texts may quote the whole address; the query holds the password.
std::string CleanDescription(QString text, const QUrl& requested, const QUrl& reached) {
  for (const QUrl& url : {reached, requested}) {
    if (url.isEmpty()) {
      continue;
    }
    const QString publicForm = PublicForm(url);
    for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())}) {
      if (!form.isEmpty()) {
        text.replace(form, publicForm);
      }
    }
  }
  return text.toStdString();
}

}  // namespace

// One request on its way: its reply, its deadline and what came back so far.
struct QtHttpClient::Transfer {
  QNetworkReply* reply = nullptr;
  QUrl requested;
  QTimer* deadline = nullptr;  // owned by the reply, so that it outlives its own signal
  QByteArray body;
  std::int64_t received = 0;  // body bytes read so far, kept or not
  bool keepBody = false;
  bool timedOut = false;
  bool tooLarge = false;
  std::function<void(Outcome)> onDone;
};

std::string EscapeStrayPercents(const std::string& url) {
  std::string out;
  out.reserve(url.size() + 8);
  for (std::size_t i = 0; i < url.size(); ++i) {
    const bool escape =
        url[i] == '%' && i + 2 < url.size() && HexDigitValue(url[i + 1]) >= 0 && HexDigitValue(url[i + 2]) >= 0;
    if (url[i] == '%' && !escape) {
      out += "%25";
    } else {
      out += url[i];
    }
  }
  return out;
}

QtHttpClient::QtHttpClient(std::chrono::milliseconds timeout) : m_timeout(timeout) {
  m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtHttpClient::~QtHttpClient() {
  // Take every transfer out first: aborting emits finished, which must find nothing.
  auto transfers = std::move(m_transfers);
  m_transfers.clear();
  for (auto& [reply, transfer] : transfers) {
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    transfer->deadline->stop();
    reply->abort();
    delete reply;
  }
}

QtHttpClient::Transfer& QtHttpClient::Start(const std::string& url, bool keepBody) {
  auto transfer = std::make_unique<Transfer>();
  transfer->keepBody = keepBody;
  transfer->requested = QUrl(QString::fromStdString(EscapeStrayPercents(url)), QUrl::TolerantMode);

  QNetworkRequest request(transfer->requested);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  QNetworkReply* reply = m_manager.get(request);
  transfer->reply = reply;
  // Bounds what a reply costs while the event loop is busy elsewhere: Qt stops
  // reading the network until we have taken what it holds.
  reply->setReadBufferSize(kReadBufferBytes);

  transfer->deadline = new QTimer(reply);
  transfer->deadline->setSingleShot(true);
  QObject::connect(transfer->deadline, &QTimer::timeout, reply, [this, reply] {
    const auto found = m_transfers.find(reply);
    if (found != m_transfers.end()) {
      found->second->timedOut = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { OnData(reply); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { OnFinished(reply); });
  transfer->deadline->start(m_timeout);

  Transfer& result = *transfer;
  m_transfers.emplace(reply, std::move(transfer));
  return result;
}

void QtHttpClient::OnData(QNetworkReply* reply) {
  const auto found = m_transfers.find(reply);
  if (found == m_transfers.end()) {
    return;
  }
  Transfer& transfer = *found->second;
  const QByteArray chunk = reply->readAll();
  if (transfer.tooLarge) {
    return;
  }
  // A report's reply is drained unkept, but no longer than a kept one may be.
  transfer.received += chunk.size();
  if (transfer.received > kMaxBodyBytes) {
    transfer.tooLarge = true;
    reply->abort();
    return;
  }
  if (transfer.keepBody) {
    transfer.body += chunk;
  }
}

void QtHttpClient::OnFinished(QNetworkReply* reply) {
  if (reply->bytesAvailable() > 0) {
    OnData(reply);
  }
  const auto found = m_transfers.find(reply);
  if (found == m_transfers.end()) {
    return;
  }
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  m_transfers.erase(found);
  transfer->deadline->stop();
  reply->deleteLater();

  Outcome outcome;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (transfer->tooLarge) {
    outcome.errorText =
        ErrorText(HttpClientError::TooLarge, "The reply is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
  } else if (transfer->timedOut) {
    outcome.errorText = ErrorText(HttpClientError::TimedOut,
                                  "The server did not answer within " + std::to_string(m_timeout.count()) + " ms");
  } else if (reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
    // The transfer itself failed (refused, cut off, redirected too often or to a less safe scheme).
    outcome.errorText = ErrorText(static_cast<int>(reply->error()),
                                  CleanDescription(reply->errorString(), transfer->requested, reply->url()));
  } else if (status.isValid() && !IsSuccessStatus(status.toInt())) {
    // The server's refusal: its error page is no reply to the question asked.
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    outcome.errorText = ErrorText(status.toInt(), reason.isEmpty() ? std::string("HTTP error") : reason.toStdString());
    outcome.status = status.toInt();
  } else if (reply->error() != QNetworkReply::NoError) {
    outcome.errorText = ErrorText(static_cast<int>(reply->error()),
                                  CleanDescription(reply->errorString(), transfer->requested, reply->url()));
  } else {
    outcome.ok = true;
    outcome.body = std::move(transfer->body);
    outcome.status = status.toInt();
  }
  if (transfer->onDone) {
    transfer->onDone(std::move(outcome));
  }
}

QtHttpClient::Outcome QtHttpClient::Wait(const std::string& url) {
  if (m_waiting) {
    Outcome refused;
    refused.errorText = ErrorText(HttpClientError::Busy, "Another request is still waiting for its reply");
    return refused;
  }
  m_waiting = true;
  Outcome result;
  bool done = false;
  QEventLoop loop;
  Transfer& transfer = Start(url, true);
  transfer.onDone = [&](Outcome outcome) {
    result = std::move(outcome);
    done = true;
    loop.quit();
  };
  while (!done) {
    loop.exec();
  }
  m_waiting = false;
  return result;
}

std::chrono::milliseconds QtHttpClient::OpenRequestTimeout() const {
  std::chrono::milliseconds shortest{0};
  for (const auto& [reply, transfer] : m_transfers) {
    const std::chrono::milliseconds interval = transfer->deadline->intervalAsDuration();
    if (shortest.count() == 0 || interval < shortest) {
      shortest = interval;
    }
  }
  return shortest;
}

std::string QtHttpClient::HttpGetText(const std::string& url) {
  return HttpGetReply(url).body;
}

HttpTextReply QtHttpClient::HttpGetReply(const std::string& url) {
  Outcome outcome = Wait(url);
  HttpTextReply reply;
  if (outcome.ok) {
    reply.body = outcome.body.toStdString();
  }
  reply.errorText = std::move(outcome.errorText);
  reply.status = outcome.status;
  return reply;
}

void QtHttpClient::HttpSendGet(const std::string& url, RequestEnded onFinished) {
  Transfer& transfer = Start(url, false);
  transfer.onDone = [callback = std::move(onFinished)](const Outcome& outcome) {
    if (callback) {
      callback(outcome.errorText);
    }
  };
}

void QtHttpClient::HttpDownloadFile(const std::string& url, const std::filesystem::path& target,
                                    std::string& errorText) {
  const Outcome outcome = Wait(url);
  errorText = outcome.errorText;
  if (outcome.ok) {
    // Written beside the target under another name and renamed when complete, so
    // that the target is either the whole body or absent.
    QSaveFile file(PathText(target));
    if (!file.open(QIODevice::WriteOnly) || file.write(outcome.body) != outcome.body.size() || !file.commit()) {
      errorText = ErrorText(HttpClientError::WriteFailed,
                            "Cannot write " + target.filename().string() + ": " + file.errorString().toStdString());
    }
  }
  if (!errorText.empty()) {
    // A stale file of that name from an earlier run must not pass for this map.
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
  }
}

}  // namespace quilvane
