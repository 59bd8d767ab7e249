/* clipholder: hold a file's text as the X clipboard and serve every requestor.
 *
 * usage: clipholder [-s SELECTION] [-c CHUNK_BYTES] [-t STALL_S] [-v] FILE
 *   Takes SELECTION (default CLIPBOARD) with a real timestamp, then goes to the background and
 *   prints its process id on stdout once it owns the selection. It offers TARGETS, TIMESTAMP,
 *   UTF8_STRING and TEXT (the file's bytes as they are, taken to be UTF-8).
 *   A text over CHUNK_BYTES (default 256 KiB) goes by INCR, one transfer per requestor window and
 *   property, side by side: a requestor that stops deleting the property holds up only its own
 *   transfer, which is dropped after STALL_S seconds (default 10) without a deletion.
 *   -v logs every request and the end of every transfer on stderr.
 *   It ends when another program takes the selection (after its transfers end) or on SIGTERM.
 * build: gcc -O2 -o clipholder clipholder.c -lX11
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  Window win;
  Atom prop, type;
  size_t at;      /* bytes sent so far */
  int pieces;     /* pieces sent, the INCR header not counted */
  double last;    /* when the requestor last deleted the property */
  int used;
} Transfer;

enum { kMaxTransfers = 64 };
static Transfer transfers[kMaxTransfers];
static Display *dpy;
static Window me;
static Atom sel, a_targets, a_timestamp, a_utf8, a_text, a_incr, a_stamp_prop;
static char *text;
static size_t text_len, chunk = 256 * 1024;
static double stall_s = 10;
static int verbose;
static Time owned_since;
static volatile sig_atomic_t stop;
static unsigned long bad_window;   /* the window of the last BadWindow error */

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}
static void on_term(int sig) { (void)sig; stop = 1; }
/* A requestor may go away mid-transfer: its errors are noted, never fatal. */
static int on_xerror(Display *d, XErrorEvent *e) {
  (void)d;
  if (e->error_code == BadWindow) bad_window = e->resourceid;
  return 0;
}
static const char *atom_name(Atom a) {
  static char bufs[2][128];
  static int which;
  char *buf = bufs[which ^= 1], *n = a ? XGetAtomName(dpy, a) : NULL;
  snprintf(buf, sizeof bufs[0], "%s", n ? n : "None");
  if (n) XFree(n);
  return buf;
}
static void logf_(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static void logf_(const char *fmt, ...) {
  if (!verbose) return;
  va_list ap;
  va_start(ap, fmt);
  fprintf(stderr, "clipholder %.3f: ", now());
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
}

static int active_on(Window w) {
  for (int i = 0; i < kMaxTransfers; ++i)
    if (transfers[i].used && transfers[i].win == w) return 1;
  return 0;
}
static void end_transfer(Transfer *t, const char *why) {
  logf_("transfer to 0x%lx %s %s after %d pieces, %zu of %zu bytes", t->win, atom_name(t->prop), why, t->pieces,
        t->at, text_len);
  Window w = t->win;
  t->used = 0;
  if (!active_on(w)) XSelectInput(dpy, w, NoEventMask);  /* our own interest in it ends */
}
static void notify(const XSelectionRequestEvent *r, Atom prop) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xselection.type = SelectionNotify;
  ev.xselection.requestor = r->requestor;
  ev.xselection.selection = r->selection;
  ev.xselection.target = r->target;
  ev.xselection.property = prop;
  ev.xselection.time = r->time;
  XSendEvent(dpy, r->requestor, False, NoEventMask, &ev);
}

static void on_request(const XSelectionRequestEvent *r) {
  /* an obsolete requestor names no property: the target serves as the property */
  Atom prop = r->property != None ? r->property : r->target;
  logf_("request from 0x%lx target %s property %s", r->requestor, atom_name(r->target), atom_name(prop));
  if (r->selection != sel || (r->time != CurrentTime && r->time < owned_since)) {
    notify(r, None);
    return;
  }
  for (int i = 0; i < kMaxTransfers; ++i)   /* a new request on the same property ends the old transfer */
    if (transfers[i].used && transfers[i].win == r->requestor && transfers[i].prop == prop)
      end_transfer(&transfers[i], "given up by the requestor");
  bad_window = 0;
  if (r->target == a_targets) {
    Atom offered[] = {a_targets, a_timestamp, a_utf8, a_text};
    XChangeProperty(dpy, r->requestor, prop, XA_ATOM, 32, PropModeReplace, (unsigned char *)offered, 4);
  } else if (r->target == a_timestamp) {
    long t = (long)owned_since;
    XChangeProperty(dpy, r->requestor, prop, XA_INTEGER, 32, PropModeReplace, (unsigned char *)&t, 1);
  } else if (r->target == a_utf8 || r->target == a_text) {
    if (text_len <= chunk) {
      XChangeProperty(dpy, r->requestor, prop, a_utf8, 8, PropModeReplace, (unsigned char *)text, (int)text_len);
    } else {
      Transfer *t = NULL;
      for (int i = 0; !t && i < kMaxTransfers; ++i)
        if (!transfers[i].used) t = &transfers[i];
      if (!t) {
        logf_("too many transfers at once: refused");
        notify(r, None);
        return;
      }
      *t = (Transfer){r->requestor, prop, a_utf8, 0, 0, now(), 1};
      /* the requestor's deletions of the property call for the next piece */
      XSelectInput(dpy, r->requestor, PropertyChangeMask | StructureNotifyMask);
      long size = (long)text_len;
      XChangeProperty(dpy, r->requestor, prop, a_incr, 32, PropModeReplace, (unsigned char *)&size, 1);
    }
  } else {
    notify(r, None);
    return;
  }
  XSync(dpy, False);
  if (bad_window == r->requestor) {
    for (int i = 0; i < kMaxTransfers; ++i)
      if (transfers[i].used && transfers[i].win == r->requestor) end_transfer(&transfers[i], "requestor gone");
    return;
  }
  notify(r, prop);
}

static void on_deleted(const XPropertyEvent *p) {
  for (int i = 0; i < kMaxTransfers; ++i) {
    Transfer *t = &transfers[i];
    if (!t->used || t->win != p->window || t->prop != p->atom) continue;
    size_t n = text_len - t->at < chunk ? text_len - t->at : chunk;
    logf_("0x%lx deleted %s: piece %d", t->win, atom_name(t->prop), t->pieces + 1);
    bad_window = 0;
    XChangeProperty(dpy, t->win, t->prop, t->type, 8, PropModeReplace, (unsigned char *)text + t->at, (int)n);
    XSync(dpy, False);
    t->at += n;
    t->last = now();
    ++t->pieces;
    if (bad_window == t->win) end_transfer(t, "requestor gone");
    else if (n == 0) end_transfer(t, "done");   /* the empty piece ends it */
  }
}

/* A timestamp of our own: append nothing to a property of our window and read the time of the
 * PropertyNotify it causes. */
static Time server_time(void) {
  XEvent ev;
  XChangeProperty(dpy, me, a_stamp_prop, XA_STRING, 8, PropModeAppend, (unsigned char *)"", 0);
  for (;;) {
    XWindowEvent(dpy, me, PropertyChangeMask, &ev);
    if (ev.xproperty.atom == a_stamp_prop) return ev.xproperty.time;
  }
}

static char *read_file(const char *path, size_t *len) {
  FILE *f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 1 << 20, n = 0;
  char *buf = malloc(cap);
  size_t got;
  while (buf && (got = fread(buf + n, 1, cap - n, f)) > 0) {
    n += got;
    if (n == cap) buf = realloc(buf, cap *= 2);
  }
  int bad = ferror(f);
  fclose(f);
  if (!buf || bad) { free(buf); return NULL; }
  *len = n;
  return buf;
}

int main(int argc, char **argv) {
  const char *sel_name = "CLIPBOARD";
  int o;
  while ((o = getopt(argc, argv, "s:c:t:v")) != -1) {
    switch (o) {
      case 's': sel_name = optarg; break;
      case 'c': chunk = strtoul(optarg, NULL, 10); break;
      case 't': stall_s = atof(optarg); break;
      case 'v': verbose = 1; break;
      default: optind = argc + 1;
    }
  }
  if (optind != argc - 1 || chunk == 0) {
    fprintf(stderr, "usage: clipholder [-s SELECTION] [-c CHUNK_BYTES] [-t STALL_S] [-v] FILE\n");
    return 1;
  }
  text = read_file(argv[optind], &text_len);
  if (!text) { fprintf(stderr, "clipholder: cannot read %s: %s\n", argv[optind], strerror(errno)); return 1; }
  if (!(dpy = XOpenDisplay(NULL))) { fprintf(stderr, "clipholder: cannot open the display\n"); return 1; }
  /* a piece never exceeds what one request may carry */
  long max_req = XExtendedMaxRequestSize(dpy) ? XExtendedMaxRequestSize(dpy) : XMaxRequestSize(dpy);
  if (chunk > (size_t)max_req * 4 - 1024) chunk = (size_t)max_req * 4 - 1024;
  XSetErrorHandler(on_xerror);
  sel = XInternAtom(dpy, sel_name, False);
  a_targets = XInternAtom(dpy, "TARGETS", False);
  a_timestamp = XInternAtom(dpy, "TIMESTAMP", False);
  a_utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  a_text = XInternAtom(dpy, "TEXT", False);
  a_incr = XInternAtom(dpy, "INCR", False);
  a_stamp_prop = XInternAtom(dpy, "CLIPHOLDER_TIME", False);
  me = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, me, PropertyChangeMask);
  owned_since = server_time();
  XSetSelectionOwner(dpy, sel, me, owned_since);
  if (XGetSelectionOwner(dpy, sel) != me) { fprintf(stderr, "clipholder: could not take %s\n", sel_name); return 1; }
  logf_("holds %s: %zu bytes, pieces of %zu bytes", sel_name, text_len, chunk);

  fflush(stdout);
  pid_t child = fork();
  if (child < 0) { perror("clipholder: fork"); return 1; }
  if (child > 0) {   /* the caller goes on once the selection is ours */
    printf("%d\n", (int)child);
    fflush(stdout);
    _exit(0);
  }
  setsid();
  freopen("/dev/null", "w", stdout);
  signal(SIGTERM, on_term);
  signal(SIGINT, on_term);

  int lost = 0, fd = ConnectionNumber(dpy);
  while (!stop) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == SelectionRequest) {
        if (!lost) on_request(&ev.xselectionrequest);
        else notify(&ev.xselectionrequest, None);
      } else if (ev.type == SelectionClear && ev.xselectionclear.selection == sel) {
        logf_("another program took %s", sel_name);
        lost = 1;
      } else if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
        on_deleted(&ev.xproperty);
      } else if (ev.type == DestroyNotify) {
        for (int i = 0; i < kMaxTransfers; ++i)
          if (transfers[i].used && transfers[i].win == ev.xdestroywindow.window)
            end_transfer(&transfers[i], "requestor gone");
      }
    }
    double t = now();
    int busy = 0;
    for (int i = 0; i < kMaxTransfers; ++i) {
      if (!transfers[i].used) continue;
      if (t - transfers[i].last > stall_s) end_transfer(&transfers[i], "stalled: dropped");
      else busy = 1;
    }
    XFlush(dpy);
    if (lost && !busy) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval tv = {0, 200 * 1000};
    select(fd + 1, &fds, NULL, NULL, &tv);
  }
  XCloseDisplay(dpy);
  return 0;
}
