/* binding.h: the page's calls into the engine and the picture writer, exported from the wasm
   module under these names; the benchmark calls them natively too. */
#ifndef BINDING_H
#define BINDING_H

extern "C" {

/* The largest quilt that the reader of the fragment takes, in cells of the engine's grid, and the largest
   answer that the dialogue takes. */
int largest(void);
int largestanswer(void);

/* The bytes that a sentence of planunder needs, with its final NUL. */
int whysize(void);

/* The largest distance between twins that planunder takes. */
int largestdistance(void);

/* Plans a quilt of height x width blocks from the pieces of each pattern, drawing from seed, with
   the dialogue's checks in the dialogue's order: planunder without rules. */
int plan(int height, int width, const int *pieces, int patterns, unsigned seed, int **grid, char *why);

/* The engine's planning request (planrequest): ARRANGED with the plan in *grid, in the setting's
   rows as pattern numbers from 1 and 0 in a cell without a block (the caller frees it); else
   IMPOSSIBLE, NOMEMORY, TOOLARGE or WRONGTOTAL with the quilter's sentence in why (whysize()
   bytes), and after IMPOSSIBLE the change that would plan in hint (whysize() bytes; "" for none).
   Every number must be 0 or more; fixed is the request's placed cells, twins and group the
   patterns' own rules (NULL for none). */
int planunder(int height, int width, const int *pieces, int patterns, unsigned seed, int distance,
              const int *family, const int *fixed, int layout, int spread, const int *twins, const int *group,
              int **grid, char *why, char *hint);

/* The spread figure of a plan over its patches of radius steps (1 to SPREADMOST): cells as the
   grid that planunder gives, height and width as planunder takes them, family NULL or per pattern
   of patterns its family from 1. The figure, the largest difference between what a patch holds of
   a pattern or family and its share; -1 where no patch lies whole; -2 without memory. */
double spreadof(const int *cells, int height, int width, int layout, const int *family, int patterns, int radius);

/* A patch of radius steps in the quilter's words, "5 x 5 blocks" or "19 hexagons"; and the line on a
   plan's spread for a figure that spreadof gave, "Spread: every 5 x 5 patch holds each pattern's
   share to within 1.2 blocks" (a figure of -1: "Spread: the quilt is too small for a whole 5 x 5
   patch"). Each until its next call. */
const char *patchname(int layout, int radius);
const char *spreadtext(int layout, int radius, double worst);

/* The colour that the picture gives the nth pattern of a plan when the quilter gives none, as
   "#RRGGBB", or "" past the palette. */
const char *palettecolour(int n);

/* Gives a pattern a photo for the next picture: a square photo, scaled already, as a data URI
   ("data:image/jpeg;base64,..." or "data:image/png;base64,..."), whose average colour the
   fabrics give as the pattern's colour; NULL for a photo that the caller had no room for. */
void photo(int pattern, const char *uri);

/* Draws the plan of a quilt of height x width blocks in layout (SQUARE ...), its cells pattern
   numbers from 1 in row order in the shape that planunder gives, with the fabrics given as lines
   "NUMBER COLOUR NAME" and the photos given since the last picture: 1 with the SVG in drawing(0)
   and any warning in drawing(1), or 0 with the error in drawing(2), such as a photo that is no
   data URI of a JPEG or PNG in base64. note, NULL or a line such as the plan's spread, goes
   under the legend. Forgets the photos. */
int picture(const int *cells, int height, int width, const char *fabrics, int layout, const char *note);

/* A part of the last picture: 0 the SVG, 1 the warning, 2 the error. */
const char *drawing(int part);

/* The fills of the last picture, a line "PATTERN COLOUR CUE" for each of its patterns in the
   order of their numbers, such as "3 #e69f00 2": the colour in which its blocks and its swatch are
   drawn, as #rrggbb in lower case; the cue that tells it from patterns of the same colour, 0 plain,
   1 a dot, 2 stripes, 3 both; and after them " photo" where its blocks show its fabric's photo,
   the colour then being the photo's average, that of the labels behind its numbers. "" after a
   picture that failed. Until the next call. */
const char *drawingfills(void);

/* The fabric to buy for a quilt set as layout (SQUARE ...) of height x width blocks (on point,
   its long rows), blocks[p] of them of pattern p + 1 of patterns, with the finished block size
   block and the usable width usable (as quilters write them: "5in", "12 1/2", "12,5 cm"; usable ""
   for 40 in or 100 cm), in centimetres where cm is 1 and in inches where it is 0 when they give
   no unit (any other cm: they must give theirs),
   and the surround as the page's form holds it, JSON text {sashingWidth, sashingFabric,
   cornerstones, cornerstoneFabric, borders: [{width, fabric}]} ("" for none): lines of fields
   separated by tabs, "E", the field ("size", "width", "sashing", "cornerstones" or "border"), the
   border's index from 0 (else -1) and the error; or "H" and the headings, "R", a row's pattern
   (0 for the setting triangles and the rows of the whole quilt) and its cells, "N" and a note,
   and "F" and the finished quilt's size where it is known ("Finished quilt: 65 x 65 in"). */
const char *fabrictobuy(const int *blocks, int patterns, int layout, int height, int width, const char *block,
                        int cm, const char *usable, const char *surround);

/* Frames the next picture with a surround as fabrictobuy takes it, for blocks of the finished size
   block: "" when it is good, else the "E" line of fabrictobuy; a bad one frames nothing. Until
   the next call. */
const char *framing(const char *block, int cm, const char *surround);

/* The beds' quilts, "Crib, 36 x 52 in" (or in centimetres where cm is 1) for bed from 0; "" past
   the last. Until the next call. */
const char *bedname(int bed, int cm);

/* The most whole blocks of the finished size block, set as layout with the surround (as
   fabrictobuy takes them), whose quilt fits the bed's (in centimetres where bedcm is 1):
   "HEIGHT\tWIDTH\tFinished quilt: ...", or the "E" line of fabrictobuy, the field "bed" for a
   block that fits no such quilt or a setting without straight edges. Until the next call. */
const char *bedfit(int layout, int bed, int bedcm, const char *block, int cm, const char *surround);

/* The layouts as the engine's table has them, for the page: the name of layout k (SQUARE ...) and
   what its blocks touch in the quilter's words, "" for a number that is none; the outline of its
   blocks (OUTLINESQUARE ...), the lines set half a block along (SHIFTNONE ...) and whether every
   second row is a block short, each -1 for a number that is none; the rows of a quilt
   of height blocks, the cells of its row r for a width, and its blocks, cells without a block
   included (as layoutrows, layoutrowlength and rowcells). */
const char *layoutname(int layout);
const char *layouthint(int layout);
int layoutoutline(int layout);
int layoutshift(int layout);
int layoutshortrows(int layout);
int layoutrowcount(int layout, int height);
int layoutrowcells(int layout, int width, int r);
double layoutblocks(int layout, int height, int width);

/* The cells within distance steps of cell c of a quilt of height x width blocks in a layout, in its
   rows: their number, in index order into out, which has room for neighbourroom(layout, distance)
   (layoutaround and layoutreach). */
int neighbours(int layout, int height, int width, int distance, int c, int *out);
int neighbourroom(int layout, int distance);

/* The blocks of a plan in the layout's rows that lie too close to a twin or to a block of their
   family, or in a group past their pattern's own rule (twins and group NULL, or per pattern as a
   request takes them), marked in marks, as closeblocksunder marks them: the blocks marked, or -1
   without memory. */
int tooclose(const int *cells, int height, int width, int layout, int distance, const int *family, const int *twins,
             const int *group, int patterns, signed char *marks);

/* The cells that cell c shares a seam with (layoutseams), into out (room for 6): their number. */
int seams(int layout, int height, int width, int c, int *out);

/* The quilt in the text of an address fragment ("#h=8&w=10&p=..."), bytes long, read as the saved
   quilt's reader in format/ reads it (docs/fragment.md), as one JSON text until the next call:
   {"description": {height, width, patterns: [{pieces, colour, name, family}], plan, distance,
                    layout, spread, panels: [{top, left, bottom, right}]} or null,
    "errors": [{status, field, index, side, message}],
    "request": {height, width, pieces, seed, distance, families, layout, spread, fixed} or null,
    "wall": {grid, locked} or null,
    "cutting": {size, unit, width},
    "surround": {sashingWidth, sashingFabric, cornerstones, cornerstoneFabric, borders: [{width, fabric}]}}.
   description is null where the fragment describes no quilt, with no errors, request or wall.
   Its entries are as typed, family only where the fragment gives families, and
   distance, layout, spread and panels only where it has them. errors holds each bad entry with its
   field ("height", "width", "pieces", "seed", "distance", "layout", "spread" or "panel"; status
   "bad", or "toolarge" at "width" for a quilt beyond the planner), the pattern's or the panel's
   index from 0 and the panel's side ("top", "left", "bottom", "right") where they apply. Without
   errors, request is the description checked as the planner takes it (numbers; seed null where no
   plan number is given; families as lists of pattern numbers from 1; layout by its name; spread 0
   for none; fixed null, or the layout's rows of 0 and -1 in the panels), and wall, where g and k
   fit it, its blocks in the layout's rows (pattern numbers from 1, 0 for no block) and its locked
   cells' indices in row order. Where the fragment holds the description that the wall was laid
   out (wd), the wall fits that one instead, given beside the wall that fits it as wallDescription
   and wallRequest, as description and request are. cutting is the fabric to buy's fields as the
   page writes them (bs, bu and fw): the block size and the usable width as typed ("" for none),
   the unit "in" or "cm"; surround its sashing, cornerstones and borders (sa, co and bo) as typed,
   cornerstones true where the fragment has co. */
const char *readfragment(const char *fragment, int bytes);

/* A saved quilt's file, its bytes, read as strictly as the page reads it, as one JSON text until
   the next call: {"fragment": the address fragment, "photos": per pattern {photo, colour} or null},
   or {"error": the one sentence on why the file is refused}. The photos are not decoded. */
const char *readquilt(const char *file, int bytes);

#ifdef __EMSCRIPTEN__
/* The bytes that the heap holds allocated, so that tests can see that plans leave nothing behind. */
int heapused(void);
#endif
}

#endif
