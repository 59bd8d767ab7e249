// Files and paths over POSIX calls; CP936 names become UTF-8 at each call.
#include "platform/rtl/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/rtl/strings.h"

namespace {

// An empty name fails before any system call. Links are followed, so a dangling link counts as
// missing; st is meaningful only when this returns true.
bool StatOf(const AnsiString& name, struct stat& st) {
  if (name.empty()) return false;
  return ::stat(SysFileName(name).c_str(), &st) == 0;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before. For 1899-12-30 the result is -25569 (era 4, yoe 299, doy 304, doe 109511).
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted by 399 to round down: -1
  // lands in era -1 with yoe 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0, and (153 * month + 2) / 5 is the number of days before it: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// Splits s into characters (one or two bytes each).
std::vector<std::string_view> Chars(std::string_view s) {
  // The pieces are views into s, so the caller's string must outlive them.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    // A lead byte at the very end has no partner and counts as one character, which keeps substr
    // inside the string.
    std::size_t n = (IsDBCSLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Moves the file at tmp to dst; with noReplace an existing dst makes it fail
// with EEXIST and leaves dst alone.
int MoveInto(const std::string& tmp, const std::string& dst, bool noReplace) {
  if (!noReplace) return ::rename(tmp.c_str(), dst.c_str());
  // link() fails when the name exists, which makes the check and the move one step.
  if (::link(tmp.c_str(), dst.c_str()) == 0) {
    ::unlink(tmp.c_str());
    return 0;
  }
  if (errno == EEXIST) return -1;
  // File systems without hard links: check, then rename.
  struct stat st;
  // lstat does not follow links, so a dangling link at dst still counts as an existing name.
  if (::lstat(dst.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(tmp.c_str(), dst.c_str());
}

}  // namespace

std::string SysFileName(const AnsiString& FileName) { return AnsiToUtf8(FileName); }
AnsiString FromSysFileName(const std::string& SysName) { return Utf8ToAnsi(SysName); }

// ---------------------------------------------------------------------------
// Path pieces ('/' and '.' are never trail bytes, so byte searches are safe)

AnsiString ExtractFilePath(const AnsiString& FileName) {
  // LastDelimiter gives a 1-based position, or 0 when there is none. "a/b" gives 2 and so "a/"; a
  // bare name gives an empty path.
  int i = LastDelimiter("/", FileName);
  return Copy(FileName, 1, i);
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
  int i = LastDelimiter("/", FileName);
  // "/a/b" gives "/a", "/a" gives "/", and doubled delimiters stay.
  if (i > 1 && FileName[static_cast<std::size_t>(i - 1)] == PathDelim && !IsDelimiter("/", FileName, i - 1)) --i;
  return Copy(FileName, 1, i);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
  int i = LastDelimiter("/", FileName);
  // The count may exceed what is left, since Copy stops at the end. Without a delimiter i is 0 and
  // the whole name is returned.
  return Copy(FileName, i + 1, Length(FileName));
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
  // Searching for both characters keeps a dot in a directory name from passing as an extension: in
  // "/a.b/c" the last hit is the '/', so the result is empty. A name such as ".profile" is all
  // extension.
  int i = LastDelimiter("./", FileName);
  if (i > 0 && FileName[static_cast<std::size_t>(i - 1)] == '.') return Copy(FileName, i, Length(FileName));
  return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
  int i = LastDelimiter("./", FileName);
  // With no extension i points one past the end, so nothing is cut and Extension is appended:
  // "a.b/c" with ".txt" gives "a.b/c.txt". Extension must bring its own dot.
  if (i == 0 || FileName[static_cast<std::size_t>(i - 1)] != '.') i = Length(FileName) + 1;
  return Copy(FileName, 1, i - 1) + Extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
  if (!S.empty() && S.back() == PathDelim) return S;
  return S + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
  // The root "/" becomes an empty string here; ForceDirectories relies on that to recognise it.
  if (!S.empty() && S.back() == PathDelim) return S.substr(0, S.size() - 1);
  return S;
}

AnsiString ExpandFileName(const AnsiString& FileName) {
  AnsiString path = FileName;
  if (path.empty() || path[0] != PathDelim) path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
  std::vector<AnsiString> parts;
  std::size_t i = 0;
  // The bound is inclusive so that the last part is also handled: there j becomes path.size() and
  // i steps past it, ending the loop. Empty parts from doubled delimiters are dropped.
  while (i <= path.size()) {
    std::size_t j = path.find(PathDelim, i);
    if (j == AnsiString::npos) j = path.size();
    AnsiString part = path.substr(i, j - i);
    if (part == "..") {
      // A ".." at the root stays at the root. The resolution is purely textual and does not look
      // at links: "/a/link/../b" becomes "/a/b" wherever link points.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  AnsiString r;
  for (const AnsiString& p : parts) {
    r += PathDelim;
    r += p;
  }
  if (r.empty()) r.push_back(PathDelim);
  // A trailing delimiter names a directory: keep it.
  if (r.size() > 1 && FileName.size() > 0 && FileName.back() == PathDelim) r += PathDelim;
  return r;
}

// ---------------------------------------------------------------------------
// Queries and operations

bool FileExists(const AnsiString& FileName) {
  struct stat st;
  // Whatever exists and is not a directory counts, devices and pipes included.
  return StatOf(FileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& Directory) {
  struct stat st;
  return StatOf(Directory, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const AnsiString& Dir) {
  if (Dir.empty()) return false;
  // The process's umask removes bits from 0777.
  return ::mkdir(SysFileName(Dir).c_str(), 0777) == 0;
}

bool ForceDirectories(const AnsiString& Dir) {
  if (Dir.empty()) return false;
  AnsiString d = ExcludeTrailingPathDelimiter(Dir);
  // An empty d means that Dir was the root, which needs no creating.
  if (d.empty() || DirectoryExists(d)) return true;
  AnsiString parent = ExtractFilePath(d);
  // The parent keeps its trailing '/', which the recursive call strips, so each level gets shorter
  // until one exists or no parent is left. When d itself still ends in '/' (from "/a//"), parent
  // equals d, and the comparison stops an endless recursion.
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
  // The second check covers a directory that someone else created after the first one: mkdir
  // fails, yet the directory is there.
  return CreateDir(d) || DirectoryExists(d);
}

bool RemoveDir(const AnsiString& Dir) {
  if (Dir.empty()) return false;
  return ::rmdir(SysFileName(Dir).c_str()) == 0;
}

bool DeleteFile(const AnsiString& FileName) {
  // DirectoryExists follows links, so a link to a directory is refused as well.
  if (FileName.empty() || DirectoryExists(FileName)) return false;
  return ::unlink(SysFileName(FileName).c_str()) == 0;
}

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
  if (OldName.empty() || NewName.empty()) return false;
  std::string from = SysFileName(OldName), to = SysFileName(NewName);
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    // rename() would silently replace the target, so an existing name is refused first, with errno
    // set for SysErrorMessage.
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFile(const AnsiString& ExistingFileName, const AnsiString& NewFileName, bool FailIfExists) {
  if (ExistingFileName.empty() || NewFileName.empty()) return false;
  const std::string src = SysFileName(ExistingFileName), dst = SysFileName(NewFileName);
  struct stat st;
  // This early check only spares a useless copy; MoveInto tests again when the finished file takes
  // its name.
  if (FailIfExists && ::lstat(dst.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // open() for reading succeeds on a directory, so the kind has to be checked on the descriptor.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    return false;
  }
  // The temporary file must be in the destination's own directory, because rename() and link()
  // cannot cross file systems. A bare file name has no path part and uses ".".
  std::string dir = ExtractFilePath(NewFileName).empty() ? std::string(".") : SysFileName(ExtractFileDir(NewFileName));
  std::string tmp = dir + "/.pvcopyXXXXXX";
  // mkstemp writes the unique name back into tmp, and creates the file readable and writable by
  // its owner only.
  int out = ::mkstemp(tmp.data());
  if (out < 0) {
    // close() may change errno, so the reason for the failure is kept across it.
    int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  bool ok = true;
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    const char* p = buf;
    while (n > 0) {
      // write() may take fewer bytes than asked, so p and n advance by what was accepted until the
      // block is used up. A call interrupted by a signal is simply repeated.
      ssize_t w = ::write(out, p, static_cast<std::size_t>(n));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      p += w;
      n -= w;
    }
  }
  int e = errno;
  // The permissions are set before the move, so the destination never appears under its name with
  // the temporary file's restricted mode.
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0;
  // Some file systems report a failed write only on close, so its result decides over the copy
  // too.
  if (::close(out) != 0) ok = false;
  ::close(in);
  if (ok && MoveInto(tmp, dst, FailIfExists) == 0) return true;
  // With ok still true it was MoveInto that failed, and its errno replaces the earlier one before
  // unlink() can change it.
  if (ok) e = errno;
  ::unlink(tmp.c_str());
  errno = e;
  return false;
}

bool FileAge(const AnsiString& FileName, TDateTime& FileDateTime) {
  struct stat st;
  if (!StatOf(FileName, st) || S_ISDIR(st.st_mode)) return false;
  std::tm tm{};
  time_t t = st.st_mtim.tv_sec;
  if (!::localtime_r(&t, &tm)) return false;
  // tm_year counts from 1900 and tm_mon from 0. Subtracting the two day numbers moves the origin
  // to 1899-12-30: 1970-01-02 06:00 local time gives 1 + 25569 = 25570 days and 21600 seconds, so
  // 25570.25.
  long days = DaysFromCivil(tm.tm_year + 1900L, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) -
              DaysFromCivil(1899, 12, 30);
  double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + st.st_mtim.tv_nsec / 1e9;
  FileDateTime = static_cast<double>(days) + secs / 86400.0;
  return true;
}

TDateTime FileAge(const AnsiString& FileName) {
  TDateTime t;
  return FileAge(FileName, t) ? t : -1;
}

Int64 FileSize(const AnsiString& FileName) {
  struct stat st;
  // A directory gives -1 just as a missing file does.
  if (!StatOf(FileName, st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<Int64>(st.st_size);
}

bool FileNameMatches(const AnsiString& Name, const AnsiString& Mask) {
  // Comparing whole characters lets '?' take a double-byte character, and keeps a trail byte from
  // being read as a mask character.
  std::vector<std::string_view> n = Chars(Name), m = Chars(Mask);
  std::size_t ni = 0, mi = 0, starM = std::string::npos, starN = 0;
  while (ni < n.size()) {
    // The star is tested first, so a '*' in the mask remains a wildcard even where the name holds
    // a '*' itself. It starts by matching nothing, and its place is remembered for retries.
    if (mi < m.size() && m[mi] == "*") {
      starM = mi++;
      starN = ni;
    } else if (mi < m.size() && (m[mi] == "?" || m[mi] == n[ni])) {
      ++mi;
      ++ni;
    } else if (starM != std::string::npos) {
      // On a mismatch the latest star takes one more character and matching resumes behind it. For
      // "abcb" and "*b", the b at index 1 matches but leaves "cb" over, so the star grows to "abc"
      // and the last b fits.
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == "*") ++mi;
  // The mask must be used up apart from trailing stars. "*.*" therefore needs a real dot and does
  // not match "readme".
  return mi == m.size();
}

std::vector<AnsiString> FindFiles(const AnsiString& Dir, const AnsiString& Pattern, bool Directories) {
  std::vector<AnsiString> out;
  AnsiString base = Dir.empty() ? AnsiString(".") : Dir;
  DIR* d = ::opendir(SysFileName(base).c_str());
  // A directory that cannot be opened gives the same empty list as one without matches.
  if (!d) return out;
  const std::string prefix = SysFileName(IncludeTrailingPathDelimiter(base));
  while (dirent* e = ::readdir(d)) {
    std::string sys = e->d_name;
    if (sys == "." || sys == "..") continue;
    AnsiString name = FromSysFileName(sys);
    if (!FileNameMatches(name, Pattern)) continue;
    struct stat st;
    // The raw name from readdir is used, so the conversion to CP936 and back cannot alter it.
    // Links are followed and sorted by their target's kind; dangling links and entries that have
    // just vanished are skipped.
    if (::stat((prefix + sys).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) != Directories) continue;
    out.push_back(name);
  }
  ::closedir(d);
  // readdir returns entries in no particular order.
  std::sort(out.begin(), out.end(), [](const AnsiString& a, const AnsiString& b) { return CompareStr(a, b) < 0; });
  return out;
}

AnsiString GetCurrentDir() {
  std::string buf(4096, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means that the buffer is too small and is doubled; other errors, such as a current
    // directory that has been deleted, give an empty string.
    if (errno != ERANGE) return AnsiString();
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return FromSysFileName(buf);
}

bool SetCurrentDir(const AnsiString& Dir) { return !Dir.empty() && ::chdir(SysFileName(Dir).c_str()) == 0; }

AnsiString ExeFileName() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return AnsiString();
  // readlink() does not write a terminating zero, so the length it returns sets the size.
  buf.resize(static_cast<std::size_t>(n));
  return FromSysFileName(buf);
}

AnsiString GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string dir = (t && *t) ? t : "/tmp";
  return IncludeTrailingPathDelimiter(FromSysFileName(dir));
}

AnsiString GetHomeDir() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    // The account database stands in when HOME is unset or empty, and /tmp when it has no entry
    // either.
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return IncludeTrailingPathDelimiter(FromSysFileName(home));
}

AnsiString GetUserDataDir() {
  // only an absolute path counts, as the desktop's own programs read it
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return IncludeTrailingPathDelimiter(FromSysFileName(xdg));
  return GetHomeDir() + ".local/share/";
}

AnsiString GetTempFileName(const AnsiString& Dir, const AnsiString& Prefix) {
  AnsiString dir = IncludeTrailingPathDelimiter(Dir.empty() ? GetTempDir() : Dir);
  // mkstemp requires the six X's at the very end, so they are added after the conversion to UTF-8.
  std::string templ = SysFileName(dir + Prefix) + "XXXXXX";
  int fd = ::mkstemp(templ.data());
  if (fd < 0) return AnsiString();
  ::close(fd);
  // The file stays on disk to reserve its name; deleting it is up to the caller.
  return FromSysFileName(templ);
}

// The system's reason for a failed file operation, worded as the platform
// the program was made for words it on a Chinese system (code page 936).
AnsiString SysErrorMessage(int ErrorCode) {
  // The texts are spelled as CP936 bytes, so they do not depend on the encoding of this source
  // file.
  switch (ErrorCode) {
    case ENOENT: return "\xCF\xB5\xCD\xB3\xD5\xD2\xB2\xBB\xB5\xBD\xD6\xB8\xB6\xA8\xB5\xC4\xCE\xC4\xBC\xFE\xA1\xA3";  // 系统找不到指定的文件。
    case ENOTDIR: return "\xCF\xB5\xCD\xB3\xD5\xD2\xB2\xBB\xB5\xBD\xD6\xB8\xB6\xA8\xB5\xC4\xC2\xB7\xBE\xB6\xA1\xA3";  // 系统找不到指定的路径。
    case EACCES: return "\xBE\xDC\xBE\xF8\xB7\xC3\xCE\xCA\xA1\xA3";  // 拒绝访问。
    case EPERM: return "\xBE\xDC\xBE\xF8\xB7\xC3\xCE\xCA\xA1\xA3";  // 拒绝访问。
    // CopyFile sets this code itself when its source is a directory.
    case EISDIR: return "\xBE\xDC\xBE\xF8\xB7\xC3\xCE\xCA\xA1\xA3";  // 拒绝访问。
    case EROFS: return "\xBD\xE9\xD6\xCA\xCA\xDC\xD0\xB4\xC8\xEB\xB1\xA3\xBB\xA4\xA1\xA3";  // 介质受写入保护。
    case ENOSPC: return "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA1\xA3";  // 磁盘空间不足。
    case EDQUOT: return "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA1\xA3";  // 磁盘空间不足。
    case EEXIST: return "\xB5\xB1\xCE\xC4\xBC\xFE\xD2\xD1\xB4\xE6\xD4\xDA\xCA\xB1\xA3\xAC\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB8\xC3\xCE\xC4\xBC\xFE\xA1\xA3";  // 当文件已存在时，无法创建该文件。
    case ENAMETOOLONG: return "\xCE\xC4\xBC\xFE\xC3\xFB\xBB\xF2\xC0\xA9\xD5\xB9\xC3\xFB\xCC\xAB\xB3\xA4\xA1\xA3";  // 文件名或扩展名太长。
    case EINVAL: return "\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3\xA1\xA3";  // 参数错误。
    case EIO: return "\xD3\xC9\xD3\xDA I/O \xC9\xE8\xB1\xB8\xB4\xED\xCE\xF3\xA3\xAC\xCE\xDE\xB7\xA8\xD4\xCB\xD0\xD0\xB4\xCB\xCF\xEE\xC7\xEB\xC7\xF3\xA1\xA3";  // 由于 I/O 设备错误，无法运行此项请求。
    case EBUSY: return "\xC7\xEB\xC7\xF3\xB5\xC4\xD7\xCA\xD4\xB4\xD4\xDA\xCA\xB9\xD3\xC3\xD6\xD0\xA1\xA3";  // 请求的资源在使用中。
    case EMFILE: return "\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xA1\xA3";  // 系统无法打开文件。
    case ENFILE: return "\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xA1\xA3";  // 系统无法打开文件。
    case ENOMEM: return "\xB4\xE6\xB4\xA2\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA3\xAC\xCE\xDE\xB7\xA8\xB4\xA6\xC0\xED\xB4\xCB\xC3\xFC\xC1\xEE\xA1\xA3";  // 存储空间不足，无法处理此命令。
    case ETXTBSY: return "\xC1\xED\xD2\xBB\xB8\xF6\xB3\xCC\xD0\xF2\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3\xB4\xCB\xCE\xC4\xBC\xFE\xA3\xAC\xBD\xF8\xB3\xCC\xCE\xDE\xB7\xA8\xB7\xC3\xCE\xCA\xA1\xA3";  // 另一个程序正在使用此文件，进程无法访问。
    case ELOOP: return "\xCE\xDE\xB7\xA8\xB7\xC3\xCE\xCA\xB4\xCB\xCE\xC4\xBC\xFE\xA1\xA3";  // 无法访问此文件。
    case EFBIG: return "\xCE\xC4\xBC\xFE\xCC\xAB\xB4\xF3\xA1\xA3";  // 文件太大。
    case ENOTEMPTY: return "\xC4\xBF\xC2\xBC\xB2\xBB\xCA\xC7\xBF\xD5\xB5\xC4\xA1\xA3";  // 目录不是空的。
    // RenameFile ends up here when the two names are on different file systems, since it does not
    // fall back to copying.
    case EXDEV: return "\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xBD\xAB\xCE\xC4\xBC\xFE\xD2\xC6\xB5\xBD\xB2\xBB\xCD\xAC\xB5\xC4\xB4\xC5\xC5\xCC\xC7\xFD\xB6\xAF\xC6\xF7\xA1\xA3";  // 系统无法将文件移到不同的磁盘驱动器。
    // Codes without a text of their own, 0 included, show their number.
    default: return Format("\xCF\xB5\xCD\xB3\xB4\xED\xCE\xF3 %d\xA1\xA3", {ErrorCode});  // 系统错误 %d。
  }
}
