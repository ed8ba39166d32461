/* quilt.c: the planner's console front end, for Linux and DOS alike: asks for the quilt and its
   patterns, checks them, has the engine arrange the blocks and prints the plan. */
#include <stdio.h>
#include <stdlib.h>
#include "../engine/engine.h"

/* Results of reading an answer. */
#define ANSWER 0
#define BAD 1
#define ENDED 2

/* Reads the next whitespace-separated answer into *value: ANSWER for a whole number from 0 to
   INT_MAX, ENDED at the end of input, BAD for anything else, whose input line is then skipped. */
static int readnumber(int *value)
{
    int ch, digits = 0, negative = 0, over = 0;

    do
        ch = NEXTCHAR();
    while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f');
    if (ch == EOF)
        return ENDED;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        ch = NEXTCHAR();
    }
    for (*value = 0; ch >= '0' && ch <= '9'; ch = NEXTCHAR(), digits++)
        if (*value > (INT_MAX - (ch - '0')) / 10)
            over = 1;
        else
            *value = *value * 10 + (ch - '0');
    if (ch != EOF && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\v' && ch != '\f') {
        while (ch != EOF && ch != '\n' && ch != '\r')
            ch = NEXTCHAR();
        return BAD;
    }
    return digits == 0 || over || (negative && *value != 0) ? BAD : ANSWER;
}

/* Writes the prompt, which may hold a %d for number, and reads the answer, asking again after a
   bad one. Returns 1 with the answer in *value, or 0 at the end of input. */
static int ask(const char *prompt, int number, int *value)
{
    int got;

    for (;;) {
        printf(prompt, number);
        fflush(stdout);
        got = readnumber(value);
        if (got != BAD)
            return got == ANSWER;
        printf("Please enter a whole number from 0 to %d.\n", INT_MAX);
    }
}

static void nomemory(int size)
{
    printf("\nERROR: not enough memory for a quilt of %d blocks.\n", size);
}

/* The dialogue: reads the quilt's size, allocates the grid, reads the pieces of each pattern into
   blocks and their sum into *total. Returns 0 when the quilt is fully described, or writes why not
   and returns 1. */
static int describe(int *size, int *width, int *patterns, int **quilt, int **blocks, wide *total)
{
    int counter;

    printf("Enter dimensions of the finished quilt\n\n");
    if (!ask("Height: ", 0, size))
        goto ended;
    for (;;) {
        if (!ask("Width: ", 0, width))
            goto ended;
        if ((wide)*size * *width <= MAXCELLS)
            break;
        printf("A quilt of %d x %d blocks is too large: the planner holds at most %d blocks.\n",
               *size, *width, MAXCELLS);
    }
    *size *= *width;
    *quilt = allocate((long)*size);
    if (*quilt == NULL) {
        nomemory(*size);
        return 1;
    }
    printf("\n");
    if (!ask("Enter number of quilt block patterns: ", 0, patterns))
        goto ended;
    printf("\n");
    *blocks = allocate((long)*patterns);
    if (*blocks == NULL) {
        nomemory(*size);
        return 1;
    }
    for (*total = 0, counter = 0; counter < *patterns; counter++) {
        if (!ask("Enter number of pieces for pattern %d :", counter + 1, &(*blocks)[counter]))
            goto ended;
        *total += (*blocks)[counter];
    }
    return 0;
ended:
    printf("\nERROR: input ended before the quilt was fully described.\n");
    return 1;
}

static void impossible(const char *why)
{
    printf("\nERROR: No arrangement is possible: %s\n", why);
}

/* The checks before the search: whether they pass, or else why not, written. */
static int checked(const int *blocks, int patterns, int size, int width)
{
    char why[WHYSIZE];

    if (feasible(blocks, patterns, size, width, why))
        return 1;
    impossible(why);
    return 0;
}

/* Writes the search's proof that no arrangement exists. */
static void disproved(int size, int width)
{
    char why[WHYSIZE];

    unarranged(size, width, why);
    impossible(why);
}

/* Writes the plan: each block's pattern number, with two digits at least, and a blank, and a
   line end after each row, the same bytes as printf("%02d ") and printf("\n") would write. The
   text goes out with fwrite in pieces of a buffer on the stack, because a printf per block took
   DOS most of its run, and fputs a third of it. */
static void plan(const int *quilt, int size, int width)
{
    char line[256], digits[12];
    int at = 0, column = 0, counter, number, k;

    for (counter = 0; counter < size; counter++) {
        number = quilt[counter] + 1;
        k = 0;
        do
            digits[k++] = (char)('0' + number % 10);
        while ((number /= 10) > 0);
        if (k < 2)
            digits[k++] = '0';
        while (k > 0)
            line[at++] = digits[--k];
        line[at++] = ' ';
        if (++column == width) {
            if (LINECR)
                line[at++] = '\r';
            line[at++] = '\n';
            column = 0;
        }
        /* room for the longest number, its blank and a line end */
        if (at > (int)sizeof line - 16 || counter == size - 1) {
            fwrite(line, (size_t)1, (size_t)at, stdout);
            at = 0;
        }
    }
}

/* The exit status: status, or 1 when standard output could not be written. */
static int finish(int status)
{
    return fflush(stdout) != 0 || ferror(stdout) ? 1 : status;
}

int main(void)
{
    int *quilt = NULL, *blocks = NULL;
    int size = 0, width = 0, patterns = 0, counter, counter2, status;
    wide temp = 0;

    printf("TESSAVELD\n---------\nJune 20/2010  A patchwork quilt planner, free to use, copy and share.\n");
    status = describe(&size, &width, &patterns, &quilt, &blocks, &temp);
    if (status == 0 && temp != size) {
        free(blocks);
        free(quilt);
        blocks = quilt = NULL;
        printf("\nERROR: The quilt size is %d, but you specified a total number of " WIDEFORMAT " pieces.", size,
               temp);
        status = 1;
    } else if (status == 0 && !checked(blocks, patterns, size, width)) {
        status = 1;
    } else if (status == 0) {
        for (temp = 0, counter = 0; counter < patterns; counter++)
            for (counter2 = 0; counter2 < blocks[counter]; counter2++)
                quilt[temp++] = counter;
        free(blocks);
        blocks = NULL;
        srand(NOW());
        printf("\nStarting Quilt Calculation\n--------------------------\n");
        printf("Depending on quilt size and your computer's speed, this may take a while . . .\n\n");
        status = arrange(quilt, size, width);
        if (status == ARRANGED) {
            printf("HERE IS YOUR QUILT PATTERN\n--------------------------\n");
            plan(quilt, size, width);
        } else if (status == IMPOSSIBLE) {
            disproved(size, width);
        } else {
            nomemory(size);
        }
        status = status != ARRANGED;
    }
    free(blocks);
    free(quilt);
    /* exit() rather than a return: the DOS runtime loses the value that main returns */
    exit(finish(status));
}
