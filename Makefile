# quilt: the patchwork-quilt planner, for Linux (quilt) and 16-bit DOS (QUILT.COM).
.POSIX:

VERSION = 1.0
PREFIX = /usr/local
MANPREFIX = $(PREFIX)/share/man
CXX = g++
CXXFLAGS = -std=c++17 -O2 -Wall -Wextra -pedantic
CC = gcc
BCC = bcc
EMXX = em++
EMFLAGS = -std=c++17 -O2 -Wall -Wextra -pedantic
# one file that loads from disk as well as from a server, for the page, its worker and node; with
# a node other than Debian's, the link step finds its modules only through NODE_PATH
EMLINK = -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=QuiltEngine -sENVIRONMENT=web,worker,node \
	-sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648 -sFILESYSTEM=0 \
	-sEXPORTED_FUNCTIONS=_plan,_planunder,_spreadof,_patchname,_spreadtext,_largest,_largestdistance,_largestanswer,_whysize,_palettecolour,_photo,_picture,_drawing,_drawingfills,_fabrictobuy,_framing,_bedname,_bedfit,_layoutname,_layouthint,_layoutoutline,_layoutshift,_layoutshortrows,_layoutrowcount,_layoutrowcells,_layoutblocks,_neighbours,_neighbourroom,_tooclose,_seams,_readfragment,_readquilt,_heapused,_malloc,_free \
	-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
EMNODE = NODE_PATH=/usr/share/nodejs
# nlohmann's JSON for the page's build, whose compiler takes no other header of the system's
EMJSON = $(B)/wasm/include/nlohmann/json.hpp
SANFLAGS = -std=c++17 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
B = build

# tools that the targets need, as COMMAND:DEBIAN-PACKAGE
DOSTOOLS = bcc:bcc as86:bin86 /usr/lib/bcc/libc.a:elks-libc
TESTTOOLS = python3:python3 dosbox:dosbox faketime:faketime valgrind:valgrind \
	/usr/include/gtest/gtest.h:libgtest-dev /usr/include/benchmark/benchmark.h:libbenchmark-dev \
	xmllint:libxml2-utils rsvg-convert:librsvg2-bin mandoc:mandoc zip:zip cadical:cadical \
	em++:emscripten node:nodejs npm:npm /usr/bin/chromium:chromium \
	/usr/lib/python3/dist-packages/PIL/Image.py:python3-pil /usr/include/nlohmann/json.hpp:nlohmann-json3-dev
# the photo libraries that quiltsvg links, never the page
PHOTOTOOLS = /usr/include/png.h:libpng-dev /usr/include/jpeglib.h:libjpeg62-turbo-dev
PHOTOLIBS = -lpng -ljpeg
# the saved quilt's JSON, for quiltplan and quiltsvg
JSONTOOLS = /usr/include/nlohmann/json.hpp:nlohmann-json3-dev

# the engine (engine/), the console dialogue around it with the DOS build's own clock and input
# (console/), and the picture (picture/). The engine has a core, which every build has, and the
# quilter's rules, which the DOS build leaves out, as its console offers none
CORE = engine/grid.c engine/reason.c engine/layout.c engine/check.c engine/shuffle.c engine/solver.c \
	engine/learn.c engine/search.c engine/arrange.c
RULES = engine/classes.c engine/rulecheck.c engine/scatter.c engine/tabu.c engine/seek.c engine/spread.c engine/rules.c engine/request.c engine/layouts.c engine/twins.c
ENGINE = $(CORE) $(RULES)
HEADERS = engine/engine.h engine/quiltconf.h engine/grid.h engine/reason.h engine/layout.h engine/check.h \
	engine/shuffle.h engine/solver.h engine/learn.h engine/search.h engine/classes.h engine/scatter.h engine/tabu.h \
	engine/seek.h engine/spread.h engine/twins.h
ENGINE_OBJECTS = $(ENGINE:engine/%.c=$(B)/%.o)
OBJECTS = $(B)/quilt.o $(ENGINE_OBJECTS)
CONSOLE = console/quilt.c
DOSCALLS = console/doscalls.c
MANPAGES = console/quilt.1 picture/quiltsvg.1 planner/quiltplan.1

all: quilt quiltsvg quiltplan

# g++ compiles the .c files as C++
$(B)/%.o: engine/%.c $(HEADERS)
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -c -o $@ $<

$(B)/quilt.o: $(CONSOLE) $(HEADERS)
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -c -o $@ $(CONSOLE)

quilt: $(OBJECTS)
	$(CXX) $(CXXFLAGS) -o $@ $(OBJECTS)

# the picture: its drawing in parts, its colours and the fabric to buy. It asks the engine's table
# of layouts what each layout is and who touches whom, through engine.h; a program without the
# whole engine links the two files that answer (DRAWENGINE), which the page's build has among the
# engine's
DRAWPARTS = quiltdraw quiltwords quiltplantext quiltfabrics quiltfills quiltframe quiltlegend quiltwriter \
	quiltcolour quiltcut quiltwhole quiltsurround
DRAWSRC = $(DRAWPARTS:%=picture/%.cpp)
DRAWHEADERS = $(DRAWPARTS:%=picture/%.h) engine/engine.h engine/quiltconf.h
DRAWENGINE = engine/layouts.c engine/layout.c
DRAWENGINEHEADERS = engine/layout.h engine/engine.h engine/quiltconf.h
# the saved quilt and the page's address fragment (format/), which quiltsvg, quiltplan and the page
# read; below the picture, it asks the engine's interface alone, for the layouts' facts
FILESRC = format/quiltfile.cpp
FILEHEADERS = format/quiltfile.h engine/engine.h engine/quiltconf.h
# quiltsvg measures the spread of a saved quilt's wall as quiltplan does, so it links the whole
# engine, whose layouts.c the picture asks about the layouts
SVGSRC = picture/quiltsvg.cpp picture/quiltphoto.cpp $(DRAWSRC) $(FILESRC)
SVGHEADERS = picture/quiltphoto.h $(DRAWHEADERS) $(FILEHEADERS)
quiltsvg: $(SVGSRC) $(SVGHEADERS) $(ENGINE_OBJECTS)
	@sh tools/need.sh $(PHOTOTOOLS) $(JSONTOOLS)
	$(CXX) $(CXXFLAGS) -o $@ $(SVGSRC) $(ENGINE_OBJECTS) $(PHOTOLIBS)

# and with the sanitizers, for the photos' hostile files
$(B)/quiltsvg-san: $(SVGSRC) $(SVGHEADERS) $(ENGINE) $(HEADERS)
	@sh tools/need.sh $(PHOTOTOOLS) $(JSONTOOLS)
	mkdir -p $(B)
	$(CXX) $(SANFLAGS) -o $@ $(SVGSRC) -x c++ $(ENGINE) -x none $(PHOTOLIBS)

# the planner for the terminal, with the rules and layouts of the page: it plans on the engine's
# planning request, as the page's binding does, so that both pin, pour and check alike
PLANSRC = planner/quiltplan.cpp planner/plan.cpp $(FILESRC)
PLANHEADERS = planner/plan.h $(FILEHEADERS)
quiltplan: $(PLANSRC) $(PLANHEADERS) $(ENGINE_OBJECTS)
	@sh tools/need.sh $(JSONTOOLS)
	$(CXX) $(CXXFLAGS) -o $@ $(PLANSRC) $(ENGINE_OBJECTS)

$(B)/quiltplan-san: $(PLANSRC) $(PLANHEADERS) $(ENGINE) $(HEADERS)
	@sh tools/need.sh $(JSONTOOLS)
	mkdir -p $(B)
	$(CXX) $(SANFLAGS) -o $@ $(PLANSRC) -x c++ $(ENGINE) -x none

dos: QUILT.COM

QUILT.COM: $(CONSOLE) $(CORE) $(DOSCALLS) $(HEADERS)
	@sh tools/need.sh $(DOSTOOLS)
	$(BCC) -ansi -Md -o $@ $(CONSOLE) $(CORE) $(DOSCALLS)

# the page: the engine and its binding compiled to WebAssembly, bundled with the library's modules
# (LIBRARY, from web/quilt.js) into quilt.js, whose one function the page calls and also hands to its
# workers as source; and the page's own modules (PAGESCRIPTS, from web/page.js) bundled into page.js,
# a classic script, since a page opened from disk may load no module. esbuild comes from npm
WEB = $(B)/web
WASM_DRAW = $(DRAWPARTS:%=$(B)/wasm/%.o)
WASM_OBJECTS = $(ENGINE:engine/%.c=$(B)/wasm/%.o) $(WASM_DRAW) $(B)/wasm/quiltfile.o $(B)/wasm/binding.o
LIBRARY = web/quilt.js web/describe.js web/interface.js web/worker.js web/wall.js web/colour.js web/quiltfile.js
PAGESCRIPTS = web/page.js web/wallview.js web/sew.js web/photos.js web/patterns.js web/bridge.js web/address.js \
	web/filing.js web/cutting.js web/surround.js web/offline.js web/printout.js
PAGE = $(WEB)/index.html $(WEB)/quilt.css $(WEB)/quilt.js $(WEB)/page.js
# what installs the page and keeps it offline: its manifest and icons, and the worker, which keeps
# every other file of the page (KEPT); page.js registers it
PAGE += $(WEB)/manifest.webmanifest $(WEB)/icon-192.png $(WEB)/icon-512.png $(WEB)/offlineworker.js
KEPT = $(filter-out $(WEB)/offlineworker.js,$(PAGE))
NPM = node_modules/playwright-core/package.json
ESBUILD = node_modules/.bin/esbuild --bundle --format=iife --log-level=warning

web: $(PAGE)

$(B)/wasm/%.o: engine/%.c $(HEADERS)
	@sh tools/need.sh em++:emscripten
	mkdir -p $(B)/wasm
	$(EMXX) $(EMFLAGS) -x c++ -c -o $@ $<

$(WASM_DRAW): $(B)/wasm/%.o: picture/%.cpp $(DRAWHEADERS)
	@sh tools/need.sh em++:emscripten
	mkdir -p $(B)/wasm
	$(EMXX) $(EMFLAGS) -c -o $@ picture/$*.cpp

$(EMJSON):
	@sh tools/need.sh $(JSONTOOLS)
	mkdir -p $(B)/wasm/include
	ln -sfn /usr/include/nlohmann $(B)/wasm/include/nlohmann

$(B)/wasm/quiltfile.o: $(FILESRC) $(FILEHEADERS) $(EMJSON)
	@sh tools/need.sh em++:emscripten
	mkdir -p $(B)/wasm
	$(EMXX) $(EMFLAGS) -isystem $(B)/wasm/include -c -o $@ $(FILESRC)

$(B)/wasm/binding.o: web/binding.cpp web/binding.h $(FILEHEADERS) $(DRAWHEADERS) $(EMJSON)
	@sh tools/need.sh em++:emscripten
	mkdir -p $(B)/wasm
	$(EMXX) $(EMFLAGS) -isystem $(B)/wasm/include -c -o $@ web/binding.cpp

$(B)/wasm/engine.js: $(WASM_OBJECTS)
	$(EMNODE) $(EMXX) $(EMFLAGS) $(EMLINK) -o $@ $(WASM_OBJECTS)

# the engine is the module quilt-engine, which its node branch alone gives node's fs and path
$(WEB)/quilt.js: $(B)/wasm/engine.js $(LIBRARY) $(NPM)
	mkdir -p $(WEB)
	{ echo '// quilt.js: the engine and the library around it, in one function; made by make web.' && \
	  echo 'function quiltLibrary() {' && \
	  $(ESBUILD) --global-name=library --alias:quilt-engine=./$(B)/wasm/engine.js --external:fs --external:path \
		web/quilt.js && \
	  echo 'return library;' && echo '}'; } > $@.tmp
	mv $@.tmp $@

$(WEB)/page.js: $(PAGESCRIPTS) $(NPM)
	mkdir -p $(WEB)
	$(ESBUILD) --outfile=$@ web/page.js

$(WEB)/index.html $(WEB)/quilt.css $(WEB)/manifest.webmanifest: $(WEB)/%: web/%
	mkdir -p $(WEB)
	cp web/$* $@

# the page's icons: the small plan of web/icon.txt as quiltsvg draws it, cut to its blocks (5 x 5
# of 40 units, after a margin of 10) and without their numbers, which an icon is too small for
$(B)/icon.svg: web/icon.txt quiltsvg
	mkdir -p $(B)
	./quiltsvg web/icon.txt | sed -e '2s/ width="[^"]*" height="[^"]*" viewBox="[^"]*"/ viewBox="10 10 200 200"/' \
		-e '/^<text /d' > $@

$(WEB)/icon-192.png $(WEB)/icon-512.png: $(WEB)/icon-%.png: $(B)/icon.svg
	@sh tools/need.sh rsvg-convert:librsvg2-bin
	mkdir -p $(WEB)
	rsvg-convert -w $* -h $* -o $@ $(B)/icon.svg

# the service worker, told the files that it keeps and their hash as its version, so that a change
# to any of them renews its cache
$(WEB)/offlineworker.js: web/offlineworker.js $(KEPT)
	{ echo '// offlineworker.js, made by make web: the files kept and their version, then web/offlineworker.js.'; \
	  echo "var FILES = [$(KEPT:$(WEB)/%='%',)];"; \
	  echo "var VERSION = '$$(cat $(KEPT) | sha256sum | cut -c1-16)';"; cat web/offlineworker.js; } > $@

# esbuild for the bundles, Playwright for the browser tests, fast-check for the property tests and
# axe-core for the accessibility test, as the lock file pins them; the browser is Debian's. The
# files in the package keep their makers' dates, hence the touch
$(NPM): package.json package-lock.json
	@sh tools/need.sh node:nodejs npm:npm
	npm ci --no-audit --no-fund
	touch $@

# the page's tests: its JS interface under node, by cases and fed any value (fast-check), its
# engine against ./quilt, and the page itself in chromium, from disk and from a server
webcheck: web quilt quiltsvg quiltplan $(B)/quiltsvg-san $(B)/quiltplan-san $(B)/colourpairs $(NPM)
	@sh tools/need.sh node:nodejs /usr/bin/chromium:chromium xmllint:libxml2-utils pdftotext:poppler-utils
	@$(MAKE) --no-print-directory -j$(CHECKJOBS) --output-sync=target $(WEBSUITES)

WEBSUITES = webcheck-library webcheck-colour webcheck-quiltfile webcheck-format webcheck-photos webcheck-engine \
	webcheck-page webcheck-rules webcheck-a11y webcheck-quiltplan webcheck-sight
webcheck-library:
	node --test tests/web/interface.test.js tests/web/property.test.js tests/web/photopicture.test.js tests/web/describe.test.js tests/web/wall.test.js tests/web/cutting.test.js tests/web/spread.test.js tests/web/twins.test.js
webcheck-colour:
	COLOURPAIRS=$(B)/colourpairs node --test tests/web/colour.test.js
webcheck-quiltfile:
	QUILTPLAN=./quiltplan QUILTSVG=./quiltsvg node --test tests/web/quiltfile.test.js
	SANITIZED=1 QUILTPLAN=$(B)/quiltplan-san QUILTSVG=$(B)/quiltsvg-san node --test tests/web/quiltfile.test.js
webcheck-format:
	node --test tests/web/format.test.js
webcheck-photos:
	node --test tests/web/photos.test.js
webcheck-engine:
	python3 tests/web/engine.py ./quilt
webcheck-page:
	QUILTSVG=./quiltsvg node --test tests/web/page.test.js tests/web/wallpage.test.js tests/web/layoutpage.test.js tests/web/keepwall.test.js
webcheck-rules:
	node --test tests/web/rules.test.js tests/web/cuttingpage.test.js tests/web/wholequilt.test.js tests/web/patternlist.test.js tests/web/follow.test.js tests/web/spreadpage.test.js tests/web/twinspage.test.js
webcheck-a11y:
	node --test tests/web/a11y.test.js tests/web/offline.test.js
webcheck-quiltplan:
	QUILTPLAN=./quiltplan QUILTSVG=./quiltsvg node --test tests/web/quiltplan.test.js
webcheck-sight:
	node --test tests/web/sight.test.js

# the picture's colour distance for the page's tests, which check their own against it
$(B)/colourpairs: tests/web/colourpairs.cpp picture/quiltcolour.cpp picture/quiltcolour.h
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -o $@ tests/web/colourpairs.cpp picture/quiltcolour.cpp

# the engine's time natively through the page's binding, beside the page's own in the benchmark
$(B)/planbench: bench/web/planbench.cpp web/binding.cpp web/binding.h $(DRAWSRC) $(DRAWHEADERS) $(FILESRC) \
		$(FILEHEADERS) $(ENGINE_OBJECTS)
	$(CXX) $(CXXFLAGS) -o $@ bench/web/planbench.cpp web/binding.cpp $(DRAWSRC) $(FILESRC) $(ENGINE_OBJECTS)

webbench: web quiltsvg $(B)/planbench $(NPM)
	@sh tools/need.sh node:nodejs /usr/bin/chromium:chromium
	node bench/web/bench.js $(B)/planbench
	node bench/picturebench.js ./quiltsvg

# the README's picture of the page with a plan
screenshot: web $(NPM)
	node tests/web/screenshot.js docs/page.png

run: quilt
	./quilt

$(B)/quilt-san: $(CONSOLE) $(ENGINE) $(HEADERS)
	mkdir -p $(B)
	$(CXX) $(SANFLAGS) -o $@ $(CONSOLE) $(ENGINE)

$(B)/quilt-valgrind: quilt
	mkdir -p $(B)
	printf '#!/bin/sh\nexec valgrind -q --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all --error-exitcode=99 "%s/quilt" "$$@"\n' "$$(pwd)" > $@
	chmod +x $@

tools:
	@sh tools/need.sh $(DOSTOOLS) $(TESTTOOLS) $(PHOTOTOOLS) $(JSONTOOLS)

# the search tests link the engine's objects; the second build shrinks the first stage's list and
# turns off its rescans, so that their rare paths are exercised too
$(B)/search_test: $(ENGINE_OBJECTS) tests/search_test.cpp tests/literal.h tests/exhaustive.h
	$(CXX) $(CXXFLAGS) -o $@ tests/search_test.cpp $(ENGINE_OBJECTS) -lgtest -lgtest_main -pthread

# the learning search's tests link a build of its core that checks every explanation it uses
$(B)/checked/solver.o: engine/solver.c $(HEADERS)
	mkdir -p $(B)/checked
	$(CXX) $(CXXFLAGS) -DLEARNCHECK -c -o $@ engine/solver.c

LEARN_TEST_OBJECTS = $(filter-out $(B)/solver.o,$(ENGINE_OBJECTS)) $(B)/checked/solver.o
$(B)/learn_test: $(LEARN_TEST_OBJECTS) tests/learn_test.cpp tests/exhaustive.h
	$(CXX) $(CXXFLAGS) -o $@ tests/learn_test.cpp $(LEARN_TEST_OBJECTS) -lgtest -lgtest_main -pthread

# and once more with the sanitizers, which watch its one allocation and its arena
$(B)/learn_test_san: $(ENGINE) $(HEADERS) tests/learn_test.cpp tests/exhaustive.h
	mkdir -p $(B)
	$(CXX) $(SANFLAGS) -DLEARNCHECK -o $@ tests/learn_test.cpp -x c++ $(ENGINE) -x none \
		-lgtest -lgtest_main -pthread

$(B)/small/shuffle.o: engine/shuffle.c $(HEADERS)
	mkdir -p $(B)/small
	$(CXX) $(CXXFLAGS) -DKNOWN=1 -DRESCAN=0 -c -o $@ engine/shuffle.c

SMALL_OBJECTS = $(filter-out $(B)/shuffle.o,$(ENGINE_OBJECTS)) $(B)/small/shuffle.o
$(B)/search_test_small: $(SMALL_OBJECTS) tests/search_test.cpp tests/literal.h tests/exhaustive.h
	$(CXX) $(CXXFLAGS) -o $@ tests/search_test.cpp $(SMALL_OBJECTS) -lgtest -lgtest_main -pthread

# the engine's calls for the front ends given numbers that are none, under the sanitizers
$(B)/request_test: $(ENGINE) $(HEADERS) tests/request_test.cpp
	mkdir -p $(B)
	$(CXX) $(SANFLAGS) -o $@ tests/request_test.cpp -x c++ $(ENGINE) -x none -lgtest -lgtest_main -pthread

# who touches whom on every setting
$(B)/layout_test: $(ENGINE_OBJECTS) tests/layout_test.cpp
	$(CXX) $(CXXFLAGS) -o $@ tests/layout_test.cpp $(ENGINE_OBJECTS) -lgtest -lgtest_main -pthread

$(B)/draw_test: tests/draw_test.cpp $(DRAWSRC) $(DRAWENGINE) $(DRAWHEADERS) $(DRAWENGINEHEADERS)
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -o $@ tests/draw_test.cpp $(DRAWSRC) $(DRAWENGINE) -lgtest -lgtest_main -pthread

# the fabric to buy against the sums worked by hand in tests/cutcases.json
CUTSRC = picture/quiltcut.cpp picture/quiltwhole.cpp
$(B)/cut_test: tests/cut_test.cpp tests/cutcases.json $(CUTSRC) picture/quiltcut.h picture/quiltwhole.h $(DRAWENGINE) \
		$(DRAWENGINEHEADERS)
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -DCUTCASES='"tests/cutcases.json"' -o $@ tests/cut_test.cpp $(CUTSRC) \
		$(DRAWENGINE) -lgtest -lgtest_main -pthread

# the engine under the quilter's rules through its C interface, for the rules' tests and the fuzzer
$(B)/rulesplan: $(ENGINE_OBJECTS) tests/rulesplan.cpp
	$(CXX) $(CXXFLAGS) -o $@ tests/rulesplan.cpp $(ENGINE_OBJECTS)

# and with the walk that mixes a plan turned off, for the benchmark's plans before mixing
$(B)/unmixed/rules.o: engine/rules.c $(HEADERS)
	mkdir -p $(B)/unmixed
	$(CXX) $(CXXFLAGS) -DMIXMOVES=0 -c -o $@ engine/rules.c

UNMIXED_OBJECTS = $(filter-out $(B)/rules.o,$(ENGINE_OBJECTS)) $(B)/unmixed/rules.o
$(B)/rulesplan-unmixed: $(UNMIXED_OBJECTS) tests/rulesplan.cpp
	$(CXX) $(CXXFLAGS) -o $@ tests/rulesplan.cpp $(UNMIXED_OBJECTS)

$(B)/literal: tests/literal.cpp tests/literal.h
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -o $@ tests/literal.cpp

$(B)/bench: $(ENGINE_OBJECTS) bench/bench.cpp tests/literal.h
	$(CXX) $(CXXFLAGS) -o $@ bench/bench.cpp $(ENGINE_OBJECTS) -lbenchmark -pthread

# both compilers' view of each source: C++ with warnings as errors, and C89 as bcc reads it,
# where an argument that a prototype widens would be passed unwidened (doscalls.c needs DOS's own
# header and is checked by bcc alone); then the folders' floors, each including only those below it
lint:
	for f in $(CONSOLE) $(ENGINE); do \
		$(CXX) $(CXXFLAGS) -Werror -fsyntax-only $$f && \
		$(CC) -std=c89 -pedantic -Wall -Wextra -Wdeclaration-after-statement -Wtraditional-conversion \
			-Werror -fsyntax-only -x c $$f || exit 1; \
	done
	$(CXX) $(CXXFLAGS) -Werror -fsyntax-only $(sort $(SVGSRC) $(PLANSRC)) web/binding.cpp
	mandoc -Tlint -Wwarning $(MANPAGES)
	python3 tools/includes.py

TESTS = quilt quiltsvg QUILT.COM $(B)/quilt-san $(B)/quilt-valgrind $(B)/search_test $(B)/search_test_small \
	$(B)/learn_test $(B)/learn_test_san $(B)/layout_test $(B)/request_test $(B)/draw_test $(B)/cut_test $(B)/literal $(B)/TICKS.COM \
	$(B)/rulesplan $(B)/quiltsvg-san quiltplan $(B)/quiltplan-san

# the suites of check, each a target of its own so that they run side by side (CHECKJOBS at once,
# the machine's cores by default), each one's output shown whole when it ends
CHECKJOBS = $$(nproc)
SUITES = check-search check-learn check-learn-san check-layout check-draw check-console check-golden \
	check-console-san check-console-valgrind check-property check-property-san check-oracle check-rules check-twins check-mixed \
	check-dos check-dosbytes check-dosproperty check-soak check-svg check-cut check-photos check-quiltplan \
	check-quiltplan-san webcheck
check: tools lint $(TESTS)
	@$(MAKE) --no-print-directory -j$(CHECKJOBS) --output-sync=target $(SUITES)
	@echo "all tests passed"

check-search:
	$(B)/search_test
	$(B)/search_test_small
check-learn:
	$(B)/learn_test
check-learn-san:
	ASAN_OPTIONS=detect_leaks=1 $(B)/learn_test_san
check-layout:
	$(B)/layout_test
	ASAN_OPTIONS=detect_leaks=1 $(B)/request_test
check-draw:
	$(B)/draw_test
	$(B)/cut_test
check-console:
	python3 tests/cases.py ./quilt
check-golden:
	python3 tests/golden.py ./quilt
check-console-san:
	ASAN_OPTIONS=detect_leaks=1 python3 tests/cases.py $(B)/quilt-san --no-limits
check-console-valgrind:
	python3 tests/cases.py $(B)/quilt-valgrind --no-limits
check-property:
	python3 tests/property.py ./quilt 300 --literal $(B)/literal
check-property-san:
	ASAN_OPTIONS=detect_leaks=1 python3 tests/property.py $(B)/quilt-san 60
check-oracle:
	python3 tests/oracle.py ./quilt 40
check-rules:
	python3 tests/rules.py $(B)/rulesplan
check-twins:
	python3 tests/twins.py $(B)/rulesplan
check-mixed:
	python3 tests/mixed.py $(B)/rulesplan
check-dos:
	python3 tests/cases.py QUILT.COM
check-dosbytes:
	python3 tests/dosbytes.py QUILT.COM $(B)/TICKS.COM ./quilt
check-dosproperty:
	python3 tests/property.py QUILT.COM 4
check-soak:
	python3 tests/soak.py ./quilt 300
check-svg:
	python3 tests/svg.py ./quiltsvg ./quilt
check-cut:
	python3 tests/cut.py ./quiltsvg
	ASAN_OPTIONS=detect_leaks=1 python3 tests/cut.py $(B)/quiltsvg-san
check-photos:
	ASAN_OPTIONS=detect_leaks=1 /usr/bin/python3 tests/photos.py ./quiltsvg $(B)/quiltsvg-san
check-quiltplan:
	python3 tests/quiltplan.py ./quiltplan ./quiltsvg
check-quiltplan-san:
	ASAN_OPTIONS=detect_leaks=1 python3 tests/quiltplan.py $(B)/quiltplan-san ./quiltsvg --no-limits

# AFL++ through standard input, with the sanitizers; FUZZ_SECONDS sets how long
FUZZ_SECONDS = 600
$(B)/quilt-afl: $(CONSOLE) $(ENGINE) $(HEADERS)
	@sh tools/need.sh afl-clang-fast++:afl++
	mkdir -p $(B)
	AFL_QUIET=1 afl-clang-fast++ $(SANFLAGS) -x c++ -o $@ $(CONSOLE) $(ENGINE)

# and the rules' driver the same way, from descriptions with rules
$(B)/rulesplan-afl: tests/rulesplan.cpp $(ENGINE) $(HEADERS)
	@sh tools/need.sh afl-clang-fast++:afl++
	mkdir -p $(B)
	AFL_QUIET=1 afl-clang-fast++ $(SANFLAGS) -o $@ tests/rulesplan.cpp -x c++ $(ENGINE)

# and the saved quilt's reader, from saved quilts
$(B)/quiltfileread: tests/quiltfileread.cpp $(FILESRC) $(FILEHEADERS) $(ENGINE_OBJECTS)
	@sh tools/need.sh $(JSONTOOLS)
	mkdir -p $(B)
	$(CXX) $(CXXFLAGS) -o $@ tests/quiltfileread.cpp $(FILESRC) $(ENGINE_OBJECTS)

$(B)/quiltfileread-afl: tests/quiltfileread.cpp $(FILESRC) $(FILEHEADERS) $(ENGINE) $(HEADERS)
	@sh tools/need.sh afl-clang-fast++:afl++ $(JSONTOOLS)
	mkdir -p $(B)
	AFL_QUIET=1 afl-clang-fast++ $(SANFLAGS) -o $@ tests/quiltfileread.cpp $(FILESRC) -x c++ $(ENGINE)

fuzz: tools quilt $(B)/quilt-afl $(B)/rulesplan $(B)/rulesplan-afl $(B)/quiltfileread $(B)/quiltfileread-afl
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh tests/fuzz.sh $(B)/quilt-afl ./quilt
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh tests/fuzz.sh $(B)/rulesplan-afl $(B)/rulesplan tests/fuzz-rules
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh tests/fuzz.sh $(B)/quiltfileread-afl $(B)/quiltfileread tests/fuzz-quiltfile

# random descriptions by the thousand; SOAK sets how many
SOAK = 10000
soak: tools quilt
	python3 tests/soak.py ./quilt $(SOAK)

# the DOS bench's helpers: the BIOS tick count, and the dialogue with an engine that does nothing,
# to time the printout alone
$(B)/TICKS.COM: tests/ticks.c
	@sh tools/need.sh $(DOSTOOLS)
	mkdir -p $(B)
	$(BCC) -ansi -Md -o $@ tests/ticks.c

$(B)/PLANONLY.COM: $(CONSOLE) bench/planonly.c $(DOSCALLS) $(HEADERS)
	@sh tools/need.sh $(DOSTOOLS)
	mkdir -p $(B)
	$(BCC) -ansi -Md -o $@ $(CONSOLE) bench/planonly.c $(DOSCALLS)

bench: tools quilt quiltplan QUILT.COM $(B)/bench $(B)/literal $(B)/TICKS.COM $(B)/PLANONLY.COM $(B)/rulesplan \
		$(B)/rulesplan-unmixed
	$(B)/bench --benchmark_min_time=0.1
	python3 bench/bench.py ./quilt $(B)/literal QUILT.COM $(B)/TICKS.COM $(B)/PLANONLY.COM
	python3 bench/rulesbench.py $(B)/rulesplan $(B)/rulesplan-unmixed
	python3 bench/twinsbench.py $(B)/rulesplan ./quiltplan
	$(MAKE) webbench

install: quilt quiltsvg quiltplan
	mkdir -p $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(MANPREFIX)/man1
	cp -f quilt quiltsvg quiltplan $(DESTDIR)$(PREFIX)/bin/
	chmod 755 $(DESTDIR)$(PREFIX)/bin/quilt $(DESTDIR)$(PREFIX)/bin/quiltsvg $(DESTDIR)$(PREFIX)/bin/quiltplan
	cp -f $(MANPAGES) $(DESTDIR)$(MANPREFIX)/man1/
	chmod 644 $(DESTDIR)$(MANPREFIX)/man1/quilt.1 $(DESTDIR)$(MANPREFIX)/man1/quiltsvg.1 \
		$(DESTDIR)$(MANPREFIX)/man1/quiltplan.1

uninstall:
	rm -f $(DESTDIR)$(PREFIX)/bin/quilt $(DESTDIR)$(PREFIX)/bin/quiltsvg $(DESTDIR)$(PREFIX)/bin/quiltplan
	rm -f $(DESTDIR)$(MANPREFIX)/man1/quilt.1 $(DESTDIR)$(MANPREFIX)/man1/quiltsvg.1 \
		$(DESTDIR)$(MANPREFIX)/man1/quiltplan.1

# the source tarball: every file that git tracks, under quilt-VERSION/
dist:
	git archive --format=tar.gz --prefix=quilt-$(VERSION)/ -o quilt-$(VERSION).tar.gz HEAD

# unpacks the tarball afresh and runs its whole check
distcheck: dist
	rm -rf $(B)/distcheck
	mkdir -p $(B)/distcheck
	tar -xzf quilt-$(VERSION).tar.gz -C $(B)/distcheck
	cd $(B)/distcheck/quilt-$(VERSION) && $(MAKE) check

# for a DOS machine: the program and a README.TXT with CR LF line ends
dosdist: QUILT.COM
	@sh tools/need.sh zip:zip
	mkdir -p $(B)/dosdist
	sed 's/$$/\r/' docs/dos-readme.txt > $(B)/dosdist/README.TXT
	cp QUILT.COM $(B)/dosdist/
	rm -f QUILT.ZIP
	cd $(B)/dosdist && zip -q -X ../../QUILT.ZIP QUILT.COM README.TXT

clean:
	rm -rf quilt quiltsvg quiltplan QUILT.COM QUILT.ZIP quilt-$(VERSION).tar.gz $(B)

.PHONY: all dos web webcheck $(SUITES) $(WEBSUITES) webbench screenshot run tools lint check bench fuzz soak install uninstall dist distcheck dosdist clean
