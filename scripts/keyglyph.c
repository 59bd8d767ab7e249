/* keyglyph: types keys with XTest and times each from its press to the first
 * change of the screen wide enough to be a glyph (a blinking caret is not).
 *
 * usage: keyglyph [-n KEYS=20] [-g GAP_MS=250] [-W MIN_WIDTH=5] KEYSYM
 *   Each of the KEYS presses of KEYSYM (e.g. "a") goes to the focused window;
 *   the clock starts just before the press and stops at the first XDamage
 *   report on the root window at least MIN_WIDTH pixels wide. GAP_MS passes
 *   between the keys. Prints one time in milliseconds a line, then
 *   "median_ms=...".
 * build: gcc -O2 -o keyglyph keyglyph.c -lX11 -lXtst -lXdamage -lXfixes
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int cmp(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
  int keys = 20, gap = 250, minw = 5, opt;
  while ((opt = getopt(argc, argv, "n:g:W:")) != -1) {
    if (opt == 'n') keys = atoi(optarg);
    else if (opt == 'g') gap = atoi(optarg);
    else if (opt == 'W') minw = atoi(optarg);
    else return 1;
  }
  if (optind >= argc || keys < 1 || keys > 1000) {
    fprintf(stderr, "usage: keyglyph [-n KEYS] [-g GAP_MS] [-W MIN_WIDTH] KEYSYM\n");
    return 1;
  }
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  int ev, er;
  if (!XDamageQueryExtension(dpy, &ev, &er)) {
    fprintf(stderr, "no DAMAGE extension\n");
    return 1;
  }
  KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(argv[optind]));
  if (!code) return 1;
  Window root = DefaultRootWindow(dpy);
  Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
  double *t = calloc((size_t)keys, sizeof *t);
  int fd = ConnectionNumber(dpy);
  for (int k = 0; k < keys; ++k) {
    /* what was reported before the key is not the key's */
    XSync(dpy, False);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
    double t0 = now_ms();
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
    double end = -1;
    while (end < 0 && now_ms() - t0 < 10000) {
      while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == ev + XDamageNotify) {
          XDamageNotifyEvent *d = (XDamageNotifyEvent *)&e;
          if (d->area.width >= minw && end < 0) end = now_ms();
        }
      }
      if (end >= 0) break;
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      struct timeval tv = {0, 2000};
      select(fd + 1, &fds, NULL, NULL, &tv);
    }
    t[k] = end < 0 ? 10000 : end - t0;
    printf("%.2f\n", t[k]);
    fflush(stdout);
    usleep((useconds_t)gap * 1000);
  }
  qsort(t, (size_t)keys, sizeof *t, cmp);
  printf("median_ms=%.2f\n", t[keys / 2]);
  XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  return 0;
}
