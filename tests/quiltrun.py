"""Runs the planner, Linux or DOS build, on many inputs and collects (output, status) for each.

The Linux build is run directly. The DOS build is run inside DOSBox, all inputs in one start: a
generated batch file feeds each input file to QUILT.COM and writes its exit status to a file.
DOS output has CR LF line ends; they come back as LF.
"""
import os
import re
import resource
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def handover(height, width):
    """The swaps after which the planner's first stage hands over to the complete search, as
    arrange.c sets them: so many per block, and a floor for small quilts."""
    with open(os.path.join(HERE, '..', 'engine', 'arrange.c')) as f:
        source = f.read()
    each, floor = (int(re.search(r'#define %s (\d+)' % name, source).group(1)) for name in ('SWAPSPERCELL', 'SWAPFLOOR'))
    return max(each * height * width, floor)


def run_linux(program, inputs, timeout=20, memory=None, stdout=None, env=None):
    """Runs program once per input; returns a list of (output bytes, status)."""
    def limit():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    results = []
    for data in inputs:
        if stdout is not None:
            with open(stdout, 'wb') as sink:
                proc = subprocess.run([program], input=data, stdout=sink, stderr=subprocess.PIPE,
                                      timeout=timeout, preexec_fn=limit, env=env)
            out = b''
        else:
            proc = subprocess.run([program], input=data, capture_output=True, timeout=timeout,
                                  preexec_fn=limit, env=env)
            out = proc.stdout
        if proc.stderr:
            out += b'\n[stderr]\n' + proc.stderr
        results.append((out, proc.returncode))
    return results


DOSBOX_CONF = """[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
{cpu}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "{dir}"
c:
call RUN.BAT
exit
"""


def batch_step(n):
    """Batch lines that run case n and write its status, 0, 1 or 2 (2 standing for 2 or more)."""
    return f"""QUILT < C{n:04d}.IN > C{n:04d}.OUT
if errorlevel 2 goto t{n}
if errorlevel 1 goto o{n}
echo 0 > C{n:04d}.RC
goto n{n}
:o{n}
echo 1 > C{n:04d}.RC
goto n{n}
:t{n}
echo 2 > C{n:04d}.RC
:n{n}
"""


def dosbox(work, steps, cpu='core=dynamic\ncycles=max', timeout=600, faketime=None):
    """Runs the batch lines steps in DOSBox with drive C: at the folder work and the [cpu] lines
    cpu; False when it was stopped at timeout seconds."""
    with open(os.path.join(work, 'RUN.BAT'), 'w', newline='\r\n') as f:
        f.write('@echo off\n' + ''.join(steps))
    conf = os.path.join(work, 'dosbox.conf')
    with open(conf, 'w') as f:
        f.write(DOSBOX_CONF.format(dir=work, cpu=cpu))
    env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', HOME=work)
    cmd = ['dosbox', '-conf', conf]
    if faketime:
        cmd = ['faketime', faketime] + cmd
    try:
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False
    return True


def run_dos(program, inputs, timeout=600, faketime=None):
    """Runs the DOS program once per input in a single DOSBox start."""
    work = tempfile.mkdtemp(prefix='quiltdos')
    try:
        shutil.copy(program, os.path.join(work, 'QUILT.COM'))
        for n, data in enumerate(inputs):
            with open(os.path.join(work, f'C{n:04d}.IN'), 'wb') as f:
                f.write(data)
        if not dosbox(work, [batch_step(n) for n in range(len(inputs))], timeout=timeout, faketime=faketime):
            raise subprocess.TimeoutExpired('dosbox', timeout)
        results = []
        for n in range(len(inputs)):
            try:
                with open(os.path.join(work, f'C{n:04d}.OUT'), 'rb') as f:
                    out = f.read().replace(b'\r\n', b'\n')
                with open(os.path.join(work, f'C{n:04d}.RC'), 'rb') as f:
                    status = int(f.read().strip())
            except (OSError, ValueError):
                out, status = b'[no result from DOSBox]', None
            results.append((out, status))
        return results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(program, inputs, **options):
    """Runs whichever build program is: a .COM name means the DOS build."""
    if program.upper().endswith('.COM'):
        return run_dos(program, inputs, **options)
    return run_linux(program, inputs, **options)


def grid(output):
    """The rows of the printed quilt as lists of pattern numbers, or None when there is no grid."""
    text = output.decode('ascii', 'replace')
    mark = 'HERE IS YOUR QUILT PATTERN\n--------------------------\n'
    if mark not in text:
        return None
    rows = text.split(mark, 1)[1].split('\n')
    if rows[-1] != '':
        return None
    return [[int(v) for v in row.split(' ')[:-1]] if row.endswith(' ') else None
            for row in rows[:-1]]


def problems(rows, height, width, pieces):
    """What is wrong with a printed grid for the description, or '' when it is a valid plan."""
    if rows is None:
        return 'no grid printed'
    if height * width == 0:
        return '' if rows == [] else f'rows printed for an empty quilt: {rows!r}'
    if len(rows) != height or any(r is None or len(r) != width for r in rows):
        return f'grid is not {height} x {width}: {rows!r}'
    counts = {}
    for row in rows:
        for v in row:
            counts[v] = counts.get(v, 0) + 1
    wanted = {p + 1: n for p, n in enumerate(pieces) if n}
    if counts != wanted:
        return f'blocks differ: {counts} instead of {wanted}'
    for r in range(height):
        for c in range(width):
            for dr, dc in ((0, 1), (1, -1), (1, 0), (1, 1)):
                rr, cc = r + dr, c + dc
                if 0 <= rr < height and 0 <= cc < width and rows[r][c] == rows[rr][cc]:
                    return f'pattern {rows[r][c]} touches itself at ({r},{c}) and ({rr},{cc})'
    return ''


def describe(height, width, pieces):
    """The answers for a description, as standard input."""
    return (' '.join(str(v) for v in [height, width, len(pieces)] + list(pieces)) + '\n').encode()
