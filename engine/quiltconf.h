/* quiltconf.h: the engine's platform block, the one place that knows which build this is.
   Every other file uses the names below and never tests the platform itself. */
#ifndef QUILTCONF_H
#define QUILTCONF_H

#include <limits.h>
#include <stdlib.h>

/* wide         an integer type for totals and areas, past the range of int: long, except where
                long is no wider than int (wasm32), long long;
   WIDEFORMAT   its printf conversion;
   MAXCELLS     the largest quilt, in blocks, that the build can hold;
   LEARNROOM    the most bytes that the learning search takes for itself, in one allocation;
   STACKROOM    the bytes that it leaves free beside the heap for the stack, where the two share;
   LINECR       1 where a line end that fwrite writes needs its CR written too: fwrite passes
                bytes on as they are, while putc and printf turn each \n into CR LF on DOS;
   FRACTION(m)  rand() scaled to [0, m): the draw behind rnd;
   NOW()        the calendar time in whole seconds, cut to the seed's width;
   NEXTCHAR()   the next byte of standard input, or EOF.
   Linux and wasm32: 32-bit int, RAND_MAX of 2^31 - 1, double arithmetic, and the C library's
   clock and input.
   DOS (bcc): 16-bit int, RAND_MAX 32767 and no floating point at all, so the draw is the exact
   integer form of the same arithmetic: floor(r / 32768 * m) for r <= 32767, whose product stays
   below 2^30. The grid shares one 64 KiB segment with the stack, hence its smaller ceiling.
   bcc's time() runs one day ahead and its stdin drops every CR, so the clock and the input are
   read from DOS itself, in doscalls.c. Its console offers no rules, and its data segment has no
   room to spare, so the DOS build leaves the quilter's rules out: the Makefile builds it from the
   engine's core alone. */
#if INT_MAX > 32767
#include <stdio.h>
#include <time.h>
#if LONG_MAX > INT_MAX
typedef long wide;
#define WIDEFORMAT "%ld"
#else
typedef long long wide;
#define WIDEFORMAT "%lld"
#endif
#define MAXCELLS INT_MAX
#define LEARNROOM ((wide)1 << 26)
#define STACKROOM 0
#define LINECR 0
#define FRACTION(m) ((int)((double)rand() / ((double)RAND_MAX + 1.0) * (double)(m)))
#define NOW() ((unsigned)time(NULL))
#define NEXTCHAR() getchar()
#else
typedef long wide;
#define WIDEFORMAT "%ld"
#define MAXCELLS 30000 /* 60000 bytes: what the heap holds beside the counts of some 900 patterns */
#define LEARNROOM 60000L /* as much of the data segment as is free, which it finds out */
#define STACKROOM 2048
#define LINECR 1
#define FRACTION(m) ((int)(((long)rand() * (m)) >> 15))
unsigned dosclock(void);
int dosinput(void);
#define NOW() dosclock()
#define NEXTCHAR() dosinput()
#endif

#endif
