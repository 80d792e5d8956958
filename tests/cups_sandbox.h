// A throwaway CUPS scheduler for tests: its own configuration, spool, logs
// and a local socket in a temporary directory, started in the foreground as
// a child and ended with the test. CUPS_SERVER is pointed at its socket, so
// the print queue port of this process talks to it. Where the scheduler
// cannot be started, Problem() says why and the test skips.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/helpers.h"

namespace lora::testing {

class CupsSandbox {
 public:
  // `jobsNeedPassword`: the scheduler also listens on a TCP port of
  // localhost, where a job is created only with a user name and password,
  // as a print server elsewhere may ask; Server() names that port.
  // `documentsNeedPassword`: there a job is created freely, but its document
  // is taken only with a password (it cannot be started).
  explicit CupsSandbox(bool jobsNeedPassword = false, bool documentsNeedPassword = false)
      : jobsNeedPassword_(jobsNeedPassword), documentsNeedPassword_(documentsNeedPassword) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lora-cups-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      problem_ = "no temporary directory";
      return;
    }
    dir_ = pattern;
    Start();
  }
  ~CupsSandbox() {
    Stop();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  CupsSandbox(const CupsSandbox&) = delete;
  CupsSandbox& operator=(const CupsSandbox&) = delete;

  // Ends the scheduler (as a crash or a shutdown would).
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
  }

  bool Started() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Out(const std::string& name) const { return dir_ / "out" / name; }

  // Runs a shell command against the scheduler; its output with its errors
  // and whether it succeeded.
  CommandRun Run(const std::string& command) const {
    return RunCommand("CUPS_SERVER='" + Socket() + "' " + command + " 2>&1");
  }

  // A queue of the text-only driver writing code page 437 bytes, with
  // carriage return and line feed, into out/<name>.prn, without margins.
  CommandRun AddTextQueue(const std::string& name) const {
    return Run("lpadmin -p " + name + " -E -v file://" + Out(name + ".prn").string() +
               " -m drv:///cupsfilters.drv/textonly.ppd -o PrinterEncoding-default=CP437"
               " -o page-left-default=0 -o page-right-default=0 -o page-top-default=0"
               " -o page-bottom-default=0 -o NewlineCharacters-default=CRLF");
  }
  // A queue of the generic PDF driver writing out/<name>.pdf.
  CommandRun AddPdfQueue(const std::string& name) const {
    return Run("lpadmin -p " + name + " -E -v file://" + Out(name + ".pdf").string() +
               " -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
  }
  CommandRun SetDefault(const std::string& name) const { return Run("lpadmin -d " + name); }

  // Waits until no job is pending or being processed; false after `limit`.
  bool WaitForJobs(std::chrono::seconds limit = std::chrono::seconds(30)) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      CommandRun r = Run("lpstat -W not-completed -o");
      if (r.Ok() && r.out.find_first_not_of(" \n") == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string ReadOut(const std::string& name) const { return ReadFile(Out(name)); }
  std::string Log() const { return ReadFile(dir_ / "log" / "error_log"); }

  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  // Where a client reaches the scheduler: its socket, or the TCP port where
  // jobs need a password.
  std::string Server() const { return tcpPort_ ? "127.0.0.1:" + std::to_string(tcpPort_) : Socket(); }

 private:
  void Start() {
    const char* cupsd = "/usr/sbin/cupsd";
    if (::access(cupsd, X_OK) != 0) {
      problem_ = "cupsd is not installed (Debian package cups)";
      return;
    }
    // The filters run as the scheduler's user and must reach the spool.
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    for (const char* sub : {"cache", "spool", "log", "state", "out"}) {
      std::filesystem::create_directory(dir_ / sub);
      std::filesystem::permissions(dir_ / sub, std::filesystem::perms(0777));
    }
    const std::string d = dir_.string();
    std::ofstream(dir_ / "cups-files.conf") << "ServerRoot " << d << "\nCacheDir " << d << "/cache\n"
                                            << "DataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n"
                                            << "RequestRoot " << d << "/spool\nTempDir " << d << "/spool\n"
                                            << "ServerBin /usr/lib/cups\nStateDir " << d << "/state\n"
                                            << "AccessLog " << d << "/log/access_log\nErrorLog " << d
                                            << "/log/error_log\nPageLog " << d << "/log/page_log\n"
                                            << "FileDevice Yes\nSystemGroup root\nUser lp\nGroup lp\n";
    std::string passwordPolicy;
    if (jobsNeedPassword_ || documentsNeedPassword_) {
      tcpPort_ = FreePort();
      if (tcpPort_ == 0) {
        problem_ = "no free TCP port";
        return;
      }
      passwordPolicy = std::string("  <Limit ") + (jobsNeedPassword_ ? "Create-Job Print-Job" : "Send-Document") +
                       ">\n    AuthType Basic\n    Require valid-user\n"
                       "    Order allow,deny\n    Allow all\n  </Limit>\n";
    }
    std::ofstream(dir_ / "cupsd.conf") << "Listen " << Socket() << "\n"
                                       << (tcpPort_ ? "Listen 127.0.0.1:" + std::to_string(tcpPort_) + "\n" : "")
                                       << "LogLevel info\nBrowsing No\n"
                                       << "WebInterface No\nDefaultAuthType None\n"
                                       << "<Policy default>\n" << passwordPolicy << "  <Limit All>\n    Order allow,deny\n"
                                       << "    Allow all\n  </Limit>\n</Policy>\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      // The scheduler goes with the test, also when the test crashes.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::freopen((d + "/log/stdout").c_str(), "w", stdout);
      std::freopen((d + "/log/stdout").c_str(), "a", stderr);
      std::string c = d + "/cupsd.conf", s = d + "/cups-files.conf";
      ::execl(cupsd, "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) {
      problem_ = "fork failed";
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        problem_ = "cupsd ended at once: " + Run("cat '" + d + "/log/stdout' '" + d + "/log/error_log'").out;
        return;
      }
      if (Run("lpstat -r").out.find("scheduler is running") != std::string::npos) {
        ::setenv("CUPS_SERVER", Socket().c_str(), 1);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    problem_ = "cupsd did not answer within 15 seconds";
  }

  // A TCP port of localhost that nothing listens on now.
  static int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
  }

  bool jobsNeedPassword_ = false;
  bool documentsNeedPassword_ = false;
  int tcpPort_ = 0;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace lora::testing
