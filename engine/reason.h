/* reason.h: the words of the engine's reasons (reason.c), for the checks that write them. Each
   appends to the reason in why from place at on, as far as its WHYSIZE bytes go, and returns the
   new end. */
#ifndef REASON_H
#define REASON_H

#include "quiltconf.h"

int put(char *why, int at, const char *text);

/* The decimal digits of n, at least 0. */
int putnumber(char *why, int at, wide n);

/* "a quilt of H x W blocks" */
int putquilt(char *why, int at, int size, int width);

#endif
