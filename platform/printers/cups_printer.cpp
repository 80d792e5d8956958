#include "platform/printers/cups_printer.h"

#include <cups/cups.h>
#include <pthread.h>
#include <signal.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/cp437.h"
#include "platform/library.h"

namespace lora::platform {
namespace {

namespace bits = printer_status;

constexpr std::size_t WriteChunk = 4096;

using Clock = std::chrono::steady_clock;

// Every exchange with the server (a status query, a job with its
// document, withdrawing a job) is given up after this long: a server that
// takes the connection and never answers then counts as a printer that is
// off.
constexpr auto ServerWait = std::chrono::seconds(5);
// How often the library hands a wait back to the port, and after how long
// the user is listened to: a server that answers at once is never
// interrupted.
constexpr double WaitSlice = 0.1;
constexpr auto QuietWait = std::chrono::milliseconds(300);
// One attempt to connect; a refused connection fails at once.
constexpr int ConnectSlice = 500;

// The library's entry points, looked up once.
struct CupsApi {
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsAddOption) addOption;
  decltype(&::cupsFreeOptions) freeOptions;
  decltype(&::cupsCopyDestInfo) copyDestInfo;
  decltype(&::cupsFreeDestInfo) freeDestInfo;
  decltype(&::cupsCreateDestJob) createDestJob;
  decltype(&::cupsStartDestDocument) startDestDocument;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsFinishDestDocument) finishDestDocument;
  decltype(&::cupsCancelDestJob) cancelDestJob;
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::httpConnect2) connect;
  decltype(&::httpClose) close;
  decltype(&::cupsSetPasswordCB2) setPasswordCallback;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::cupsLastError) lastError;
};

const CupsApi* LoadApi() {
  static CupsApi api;
  const LibraryFunction functions[] = {
      {"cupsGetNamedDest", api.getNamedDest},
      {"cupsFreeDests", api.freeDests},
      {"cupsGetOption", api.getOption},
      {"cupsAddOption", api.addOption},
      {"cupsFreeOptions", api.freeOptions},
      {"cupsCopyDestInfo", api.copyDestInfo},
      {"cupsFreeDestInfo", api.freeDestInfo},
      {"cupsCreateDestJob", api.createDestJob},
      {"cupsStartDestDocument", api.startDestDocument},
      {"cupsWriteRequestData", api.writeRequestData},
      {"cupsFinishDestDocument", api.finishDestDocument},
      {"cupsCancelDestJob", api.cancelDestJob},
      {"cupsServer", api.server},
      {"ippPort", api.port},
      {"cupsEncryption", api.encryption},
      {"httpConnect2", api.connect},
      {"httpClose", api.close},
      {"cupsSetPasswordCB2", api.setPasswordCallback},
      {"httpSetTimeout", api.setTimeout},
      {"cupsLastError", api.lastError},
  };
  const LibraryTable library[] = {{"libcups.so.2", functions}};
  if (!LoadLibraries(library).Loaded()) return nullptr;
  // A server that asks for a password would otherwise have the library
  // prompt on the terminal and read the answer from it, over the program's
  // screen and keyboard: here it gets none, and its job fails.
  api.setPasswordCallback([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                          nullptr);
  return &api;  // the library stays loaded for the rest of the run
}

const CupsApi* Api() {
  static const CupsApi* api = LoadApi();
  return api;
}

bool HasReason(const char* reasons, std::string_view prefix) {
  // A comma-separated list; a reason may carry a -report, -warning or
  // -error suffix.
  std::string_view list(reasons);
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view reason = list.substr(0, comma);
    if (reason.starts_with(prefix)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// While the library talks to the scheduler: a scheduler that goes away in
// the middle of a request fails the request (EPIPE) instead of ending the
// program with SIGPIPE.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &before_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now{};
      ::sigtimedwait(&pipe, nullptr, &now);  // the one raised meanwhile
    }
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t before_{};
  bool wasPending_ = false;
};

}  // namespace

std::uint8_t StatusFromQueue(const char* state, const char* accepting, const char* reasons) {
  if (!state || std::strcmp(state, "5") == 0) return bits::Absent;
  if (accepting && std::strcmp(accepting, "true") != 0) return bits::Absent;
  if (reasons && (HasReason(reasons, "media-empty") || HasReason(reasons, "media-needed")))
    return bits::Ready | bits::OutOfPaper;
  if (reasons && HasReason(reasons, "paused")) return bits::Absent;
  return bits::Ready;
}

std::string QueueText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char c : cp437) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F)
      out += c;
    else
      AppendUtf8(out, Cp437ToUnicode(byte));
  }
  return out;
}

const std::vector<std::pair<std::string, std::string>>& QueueJobOptions() {
  static const std::vector<std::pair<std::string, std::string>> options = {
      {"media", "A4"},       {"cpi", "12"},         {"lpi", "6"},           {"page-left", "54"},
      {"page-right", "54"},  {"page-top", "54"},    {"page-bottom", "54"},
  };
  return options;
}

// A job keeps a connection of its own for its document, so that it can be
// withdrawn over the port's other connection while the document is still
// open.
struct CupsPrinter::Job {
  http_t* http;
  cups_dest_t* dest;
  cups_dinfo_t* info;
  int id;
};

CupsPrinter::CupsPrinter(std::string jobTitle) : title_(std::move(jobTitle)) {}

CupsPrinter::~CupsPrinter() {
  SigpipeHeld held;
  if (job_) DropJob(true);
  ForgetDestination();
  CloseControl();
}

bool CupsPrinter::LibraryAvailable() { return Api() != nullptr; }

void CupsPrinter::ForgetDestination() {
  if (dest_) Api()->freeDests(1, static_cast<cups_dest_t*>(dest_));
  dest_ = nullptr;
}

void CupsPrinter::CloseControl() {
  if (control_) Api()->close(static_cast<http_t*>(control_));
  control_ = nullptr;
}

void CupsPrinter::BeginExchange() {
  exchangeStart_ = Clock::now();
  givenUp_ = false;
}

bool CupsPrinter::KeepWaiting() {
  const auto waited = Clock::now() - exchangeStart_;
  if (waited > ServerWait) return false;
  if (waited >= QuietWait && hook_ && !hook_()) givenUp_ = true;
  return !givenUp_;
}

void* CupsPrinter::Connect() {
  const CupsApi* api = Api();
  for (;;) {
    const auto attempt = Clock::now();
    http_t* http = api->connect(api->server(), api->port(), nullptr, AF_UNSPEC, api->encryption(), 1, ConnectSlice,
                                nullptr);
    if (http) {
      api->setTimeout(
          http, WaitSlice,
          [](http_t*, void* self) -> int { return static_cast<CupsPrinter*>(self)->KeepWaiting() ? 1 : 0; }, this);
      return http;
    }
    // Refused at once (no scheduler): no use trying again.
    if (Clock::now() - attempt < std::chrono::milliseconds(ConnectSlice / 2)) return nullptr;
    if (!KeepWaiting()) return nullptr;
  }
}

std::uint8_t CupsPrinter::Status() {
  // While a job is open the queue takes what comes. A job that could not be
  // created or broke off never goes on: rather than have the transfer wait
  // for it until Esc, the rest is taken and dropped, and the end of the
  // transfer reports why it was not printed.
  if (job_ || failure_ != PrintEnd::Printed) return bits::Ready;
  const CupsApi* api = Api();
  if (!api) return bits::Absent;
  SigpipeHeld held;
  BeginExchange();
  ForgetDestination();
  // A fresh connection for every query: the server may have been restarted
  // or changed since the last one.
  CloseControl();
  control_ = Connect();
  if (!control_) return bits::Absent;
  cups_dest_t* dest = api->getNamedDest(static_cast<http_t*>(control_), nullptr, nullptr);
  if (!dest) {
    CloseControl();
    return bits::Absent;
  }
  dest_ = dest;
  const std::uint8_t status =
      StatusFromQueue(api->getOption("printer-state", dest->num_options, dest->options),
                      api->getOption("printer-is-accepting-jobs", dest->num_options, dest->options),
                      api->getOption("printer-state-reasons", dest->num_options, dest->options));
  if (!bits::IsReady(status)) CloseControl();
  return status;
}

PrintEnd CupsPrinter::FromIpp(int ippStatus) const {
  if (givenUp_) return PrintEnd::GivenUp;
  // The library's own answers for a server it could not reach or that
  // broke off; any other is the server's no.
  return ippStatus == IPP_STATUS_ERROR_INTERNAL || ippStatus == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
             ? PrintEnd::Gone
             : PrintEnd::Refused;
}

PrintEnd CupsPrinter::FromHttp(int httpStatus) const {
  if (givenUp_) return PrintEnd::GivenUp;
  return httpStatus == HTTP_STATUS_ERROR ? PrintEnd::Gone : PrintEnd::Refused;
}

PrintEnd CupsPrinter::StartJob(const char* format,
                               const std::vector<std::pair<std::string, std::string>>& jobOptions) {
  const CupsApi* api = Api();
  // Without a status read that found the queue ready, there is no queue to
  // take the job.
  if (!api || !dest_) return PrintEnd::Refused;
  auto* dest = static_cast<cups_dest_t*>(dest_);
  auto* http = static_cast<http_t*>(Connect());
  if (!http) return givenUp_ ? PrintEnd::GivenUp : PrintEnd::Gone;
  cups_dinfo_t* info = api->copyDestInfo(http, dest);
  if (!info) {
    const PrintEnd why = FromIpp(api->lastError());
    api->close(http);
    return why;
  }

  int numOptions = 0;
  cups_option_t* options = nullptr;
  for (const auto& [name, value] : jobOptions)
    if (!api->getOption(name.c_str(), dest->num_options, dest->options))
      numOptions = api->addOption(name.c_str(), value.c_str(), numOptions, &options);

  int id = 0;
  const ipp_status_t created = api->createDestJob(http, dest, info, &id, title_.c_str(), numOptions, options);
  PrintEnd started = created != IPP_STATUS_OK ? FromIpp(created) : id > 0 ? PrintEnd::Printed : PrintEnd::Refused;
  if (started == PrintEnd::Printed) {
    const http_status_t document =
        api->startDestDocument(http, dest, info, id, title_.c_str(), format, numOptions, options, 1);
    if (document != HTTP_STATUS_CONTINUE) started = FromHttp(document);
  }
  api->freeOptions(numOptions, options);
  job_ = std::make_unique<Job>(Job{http, dest, info, id});
  dest_ = nullptr;  // the job owns it now
  if (started != PrintEnd::Printed) {
    DropJob(id > 0);
    return started;
  }
  lastJob_ = id;
  return PrintEnd::Printed;
}

std::size_t QueueTextEnd(std::string_view text, bool final) {
  // The blanks and line ends at the end are held back until more follows.
  std::size_t end = text.find_last_not_of(" \r\n\f");
  end = end == std::string_view::npos ? 0 : end + 1;
  if (!final) return end;
  // At the end of the job a line end after the last form feed would start an
  // empty page of its own: the queue breaks the pages by itself.
  std::size_t feed = text.find('\f', end);
  return feed == std::string_view::npos ? text.size() : text.find_last_of('\f') + 1;
}

PrintEnd CupsPrinter::Flush(bool final) {
  std::size_t n = QueueTextEnd(pending_, final);
  if (n == 0) return PrintEnd::Printed;
  if (const http_status_t sent = Api()->writeRequestData(job_->http, pending_.data(), n);
      sent != HTTP_STATUS_CONTINUE)
    return FromHttp(sent);
  pending_.erase(0, n);
  return PrintEnd::Printed;
}

bool CupsPrinter::Send(std::uint8_t byte) {
  if (failure_ != PrintEnd::Printed) return true;
  if (!job_) {
    SigpipeHeld held;
    BeginExchange();
    failure_ = StartJob(CUPS_FORMAT_TEXT, QueueJobOptions());
    if (failure_ != PrintEnd::Printed) return true;
  }
  char c = static_cast<char>(byte);
  pending_ += QueueText(std::string_view(&c, 1));
  if (pending_.size() < WriteChunk) return true;
  SigpipeHeld held;
  BeginExchange();
  failure_ = Flush(false);
  return true;
}

void CupsPrinter::DropJob(bool cancel) {
  const CupsApi* api = Api();
  // Withdrawn before its connection closes, the half-sent document is
  // thrown away with the job. Esc gives up what was waited for, not the
  // withdrawal; the server's time stays bounded.
  if (cancel) {
    givenUp_ = false;
    if (!control_) control_ = Connect();
    if (control_) api->cancelDestJob(static_cast<http_t*>(control_), job_->dest, job_->id);
  }
  api->close(job_->http);
  api->freeDestInfo(job_->info);
  api->freeDests(1, job_->dest);
  job_.reset();
  pending_.clear();
}

PrintEnd CupsPrinter::EndTransfer(bool complete) {
  SigpipeHeld held;
  BeginExchange();
  // Without a job nothing was sent: a complete transfer of nothing has
  // printed nothing wrong.
  PrintEnd end = failure_ != PrintEnd::Printed ? failure_ : complete ? PrintEnd::Printed : PrintEnd::GivenUp;
  if (job_) {
    if (end == PrintEnd::Printed) end = Flush(true);
    if (end == PrintEnd::Printed)
      if (const ipp_status_t finished = Api()->finishDestDocument(job_->http, job_->dest, job_->info);
          finished != IPP_STATUS_OK)
        end = FromIpp(finished);
    DropJob(end != PrintEnd::Printed);
  }
  failure_ = PrintEnd::Printed;
  pending_.clear();
  CloseControl();
  return end;
}

std::string_view CupsPrinter::MissingLibrary() { return Api() ? std::string_view() : "libcups2"; }

PrintEnd CupsPrinter::PrintPdf(std::string_view pdf) {
  const CupsApi* api = Api();
  // No document while a transfer of bytes is under way.
  if (!api || job_ || failure_ != PrintEnd::Printed) return PrintEnd::Refused;
  SigpipeHeld held;
  BeginExchange();
  // A queue that is not ready takes no document.
  if (!dest_ && !bits::IsReady(Status())) return PrintEnd::Refused;
  PrintEnd end = StartJob(CUPS_FORMAT_PDF, {{"media", "A4"}});
  if (end == PrintEnd::Printed) {
    for (std::size_t at = 0; end == PrintEnd::Printed && at < pdf.size(); at += WriteChunk)
      if (const http_status_t sent =
              api->writeRequestData(job_->http, pdf.data() + at, std::min(WriteChunk, pdf.size() - at));
          sent != HTTP_STATUS_CONTINUE)
        end = FromHttp(sent);
    if (end == PrintEnd::Printed)
      if (const ipp_status_t finished = api->finishDestDocument(job_->http, job_->dest, job_->info);
          finished != IPP_STATUS_OK)
        end = FromIpp(finished);
    if (end == PrintEnd::Printed && givenUp_) end = PrintEnd::GivenUp;
    DropJob(end != PrintEnd::Printed);
  }
  ForgetDestination();
  CloseControl();
  return end;
}

}  // namespace lora::platform
