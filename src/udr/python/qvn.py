# The report module that every user report script runs in.
#
# The program compiles this text, followed by the control part (qvncontrol.py), as one module
# named "qvn" before every script job, hands it four empty result lists and the parameter
# dictionary of the sample through _Initialize, and then runs the user's script in the module's
# namespace.  The script makes its report pages with the builders below (graph, table, summary),
# reads the sample with the accessors (intrusion, sample_information, report, ...), and the
# program reads back the plain dictionaries that the builders appended to the four lists.
#
# Everything a script can see here is part of the interface that scripts are written against:
# the names, the defaults, the limits, the codes stored for styles and every message text.  The
# program reads the result dictionaries key by key, so each builder checks everything first and
# only then appends, and a refused call leaves the result lists exactly as they were.
#
# The text is plain ASCII.

import sys
import io
import re
import logging
import traceback
import numpy as np
import pprint as pp

# ---------------------------------------------------------------------------------------------
# Limits
# ---------------------------------------------------------------------------------------------

_MAX_PLOTS = 8 + 1           # curves per graph
_MAX_OVERLAYS = 8            # highest overlay or sample number (samples 0..8)
_MAX_TABLE_COL = 8           # columns per table
_MAX_TABLE_COL_LEN = 8000    # values per table column, the header not counted
_MAX_SUMMARY_LEN = 8000      # labels per summary section
_MAX_GRAPHS = 10             # graphical reports per run
_MAX_TABLES = 10             # tabular reports per run
_MAX_SUMMARIES = 10          # summary reports per run

# ---------------------------------------------------------------------------------------------
# Data types: the values of _param['DataType'] that the module knows
# ---------------------------------------------------------------------------------------------

_QVN_TYPE_PHYSISORPTION = 'Physisorption'
_QVN_TYPE_CHEMISORPTION = 'Chemisorption'
_QVN_TYPE_DYNAMIC_CHEMISORPTION = 'Dynamic Analysis'
_QVN_TYPE_HGPOROSIMETRY = 'HgPorosimetry'
_QVN_TYPE_MULTITYPE = 'MultiType'

# ---------------------------------------------------------------------------------------------
# Messages.  Scripts and the program compare these texts, so they stand exactly as written,
# trailing blanks and double blanks included.
# ---------------------------------------------------------------------------------------------

_QVN_BAD_LOGGER_ARGUMENTS = \
    'Could not initialize logger because of bad argument for the log level.'

_QVN_ERROR_INVALID_INSTRUMENT = \
    "A python call has been made which is not supported by a '%s' sample."

_QVN_ERROR_GRAPH_BAD_DATATYPE = \
    'Graphical report title and labels must be convertible to strings; ' \
    'x- and y-data must be convertible to lists of floats; ' \
    'flags must be convertible to bools.'
_QVN_ERROR_GRAPH_TOO_MANY = \
    'Maximum number of graphical reports is 10.'
_QVN_ERROR_GRAPH_CREATE = \
    'Error creating graph.'
_QVN_ERROR_GRAPH_BAD_ADD = \
    'Could not access a graphical report when graph.add() or graph.addyy() was called; ' \
    'create a graphical report before adding graph data.'
_QVN_ERROR_GRAPH_BAD_ARGTYPE = \
    'Graph (x, y) arguments must be convertible to lists of floats.'
_QVN_ERROR_GRAPH_BAD_ARGLEN_1 = \
    'Graph (x, y) data must contain 1 or more values.'
_QVN_ERROR_GRAPH_BAD_ARGLEN_2 = \
    'Graph (x, y) data must be of the same length.'
_QVN_ERROR_GRAPH_BAD_ARGLEN = \
    'Graph (x, y) data must contain 1 or more values and must be of the same length.'
_QVN_ERROR_GRAPH_BAD_OVERLAY_MAX = \
    'Graphical reports are limited to 9 data sets.'
_QVN_ERROR_GRAPH_BAD_COLOR = \
    "Graph color must be specified as an HTML hex code string (e.g., '#4169e1') " \
    'or a three-element list or tuple (e.g., [65,105,225]).'
_QVN_ERROR_GRAPH_BAD_LINESTYLE = \
    'Graph line style must be one of the specified style strings ' \
    "(e.g., '-', '--', '.', '-.', '-..')."
_QVN_ERROR_GRAPH_BAD_MARKER = \
    'Graph marker style must be one of the specified style strings ' \
    "(e.g., '+', 'o', 'x', '^', 'v', 's', 'd', '8', '~')."
_QVN_ERROR_GRAPH_BAD_GRAPHTYPE = \
    'Graph type must be one of the specified type strings ' \
    "(e.g., 'curve', 'points', 'both', 'hist')."

_QVN_ERROR_TABLE_BAD_DATATYPE = \
    'Tabular report title, table names, and column headers must be convertible to strings; ' \
    'column data must be convertible to a list of strings.'
_QVN_ERROR_TABLE_BAD_ARGTYPE = \
    'Table column arguments must be convertible to a list of strings.'
_QVN_ERROR_TABLE_BAD_ARGLEN = \
    'Table columns must contain 1 or more values and must be of the same length.'
_QVN_ERROR_TABLE_BAD_COL_MAX = \
    'Tables are limited to 8 columns.'
_QVN_ERROR_TABLE_BAD_COL_LEN = \
    'Table columns are limited to 8000 values.'
_QVN_ERROR_TABLE_TOO_MANY = \
    'Maximum number of tabular reports is 10.'
_QVN_ERROR_TABLE_BAD_ADD = \
    'Could not access a tabular report when table.add() was called; ' \
    'create a tabular report before adding tables.'
_QVN_ERROR_TABLE_BAD_ADDCOLUMN = \
    'Could not access a table when table.addcolumn() was called; ' \
    'create a table before adding table columns.'
_QVN_ERROR_TABLE_CREATE = \
    'Error creating table.'

_QVN_ERROR_SUMMARY_BAD_DATATYPE = \
    'Summary report title and summary section names must be convertible to strings; ' \
    'label and value arguments must be convertible to lists of strings.'
_QVN_ERROR_SUMMARY_BAD_ARGTYPE = \
    'Summary label and value arguments must be convertible to lists of strings.'
_QVN_ERROR_SUMMARY_BAD_ARGLEN = \
    'Summary labels and values must contain 1 or more values and must be of the same length.'
_QVN_ERROR_SUMMARY_BAD_COL_LEN = \
    'Summaries are limited to 8000 values.'
_QVN_ERROR_SUMMARY_TOO_MANY = \
    'Maximum number of summary reports is 10.'
_QVN_ERROR_SUMMARY_BAD_ADD = \
    'Could not access a summary report when summary.add() was called; ' \
    'create a summary report before adding summary sections.'
_QVN_ERROR_SUMMARY_CREATE = \
    'Error creating summary.'

_QVN_ERROR_INTRUSION_BAD_XAXIS = \
    "xaxis type not recognized in qvn.intrusion or qvn.extrusion. xaxis is 'pressure' or 'diameter'  "
_QVN_ERROR_INTRUSION_BAD_CYCLE = \
    'cycle index exceeds bounds in qvn.intrusion or qvn.extrusion'
_QVN_ERROR_SAMPLEINFO_NAMED_ARG = \
    'Overlay (overlay_number=?) was not expected in qvn.sample_information; ' \
    'overlay_number should be between 0 and 8,'
_QVN_ERROR_SAMPLEINFO_BAD_ARG = \
    'Unidentified item keyword in qvn.sample_information.\n' \
    "Call qvn.sample_information() with no arguments to see the available keywords'."
_QVN_ERROR_HG_MATERIAL_PROPERTY_NOTAVAIL = \
    "the material property '%s' is not available"
_QVN_ERROR_HG_PROPERTY_NOTAVAIL = \
    "the mercury property '%s' is not available"
_QVN_ERROR_REPORT_BAD_SAMPLENUM = \
    'Identifier (sample_number=?) was not expected in qvn.report; ' \
    'sample_number should be between 0 and 8. '

# ---------------------------------------------------------------------------------------------
# The exception every refusal of the module raises
# ---------------------------------------------------------------------------------------------

# The text of the last module exception; the program reads it when a script fails.
_lastError = ''


class _QvnException(Exception):
    """Raised by the module when a call is refused.

    Its value is the outermost entry of the call stack (in a report run: the line of the user's
    script that made the refused call) followed by the message, so that the script's author
    sees where the call was made even though the traceback ends inside this module.
    """

    def __init__(self, message):
        global _lastError
        stack = traceback.format_list(traceback.extract_stack())
        if stack:
            self.value = stack[0] + message
            _lastError = self.value
        else:
            self.value = message
            _lastError = 'Unknown error'
        Exception.__init__(self, self.value)

    def __str__(self):
        text = repr(self.value)
        _logger.error(text)
        return text


# ---------------------------------------------------------------------------------------------
# Logger
# ---------------------------------------------------------------------------------------------

class _Logger(object):
    """A thin layer over the logging package that logs only when it is enabled.

    An enabled logger writes to the file it is given, from the level named by 'debug', 'info',
    'warn', 'error' or 'critical' (in any case) upwards.  It uses a logger of its own that is not
    entered in the logging package's registry, so the interpreter's other logging (which lives
    on from job to job) is left alone and a second compilation of the module starts afresh.
    """

    _LEVELS = {
        'debug': logging.DEBUG,
        'info': logging.INFO,
        'warn': logging.WARNING,
        'error': logging.ERROR,
        'critical': logging.CRITICAL,
    }

    def __init__(self, enabled, level, filename):
        self._log = None
        if not enabled:
            return
        try:
            levelNumber = _Logger._LEVELS[str(level).lower()]
        except KeyError:
            raise _QvnException(_QVN_BAD_LOGGER_ARGUMENTS) from None
        log = logging.Logger('qvn', levelNumber)
        # The file is opened by the first record, not here.
        handler = logging.FileHandler(filename, delay=True)
        handler.setFormatter(logging.Formatter('%(asctime)s %(levelname)s %(message)s'))
        log.addHandler(handler)
        self._log = log

    def debug(self, message):
        if self._log is not None:
            self._log.debug(message)

    def info(self, message):
        if self._log is not None:
            self._log.info(message)

    def warn(self, message):
        if self._log is not None:
            self._log.warning(message)

    def error(self, message):
        if self._log is not None:
            self._log.error(message)

    def critical(self, message):
        if self._log is not None:
            self._log.critical(message)


# ---------------------------------------------------------------------------------------------
# Module state.  The program compiles the module afresh for every job, so nothing here survives
# from one script to the next.
# ---------------------------------------------------------------------------------------------

_param = {}        # the parameters of the run, copied in by _Initialize
_graph = []        # graphical reports; replaced by the run's own list
_table = []        # tabular reports; replaced by the run's own list
_summary = []      # summary reports; replaced by the run's own list
_control = []      # control sets; replaced by the run's own list
_stdout = io.StringIO()
_stderr = io.StringIO()
_reHexColor = re.compile('^#[a-fA-F0-9]{6}$')

# The module's one logger.  It stays disabled: every public call logs its name through it, and
# nothing is written anywhere.
_logger = _Logger(False, 'debug', 'C:\\pylog.log')


# ---------------------------------------------------------------------------------------------
# Set-up
# ---------------------------------------------------------------------------------------------

def _Initialize(graphs, tables, summaries, controls, parameters):
    """Binds the run's four result lists and copies the run's parameters; called by the run only.

    The lists are kept as the very objects the run passed, because the run reads them back after
    the script has finished.  The script's standard output and error go to the module's buffers.
    """
    global _graph, _table, _summary, _control
    _graph = graphs
    _table = tables
    _summary = summaries
    _control = controls
    for key in parameters:
        _param[key] = parameters[key]
    sys.stdout = _stdout
    sys.stderr = _stderr
    return None


def _CheckType(dataTypes):
    """Refuses a call that the sample's data type does not support."""
    if 'DataType' not in _param:
        raise _QvnException(_QVN_ERROR_INVALID_INSTRUMENT % '?')
    dataType = _param['DataType']
    if dataType not in dataTypes:
        raise _QvnException(_QVN_ERROR_INVALID_INSTRUMENT % (dataType,))


# ---------------------------------------------------------------------------------------------
# Helpers of the builders
# ---------------------------------------------------------------------------------------------

def _IsEmpty(value):
    """True for the values that a script passes to ask for a default name."""
    if value is None:
        return True
    if isinstance(value, (str, bytes, list, tuple)):
        return len(value) == 0
    return False


def _Flatten(values):
    """The values as one flat list, in the order numpy ravels them; raises when that fails."""
    return list(np.ravel(values))


def _AxisRange(bounds):
    """An axis range as the pair the run reads; None for a bound the report chooses itself.

    A bound that is neither None nor convertible to a float raises the language's own error.
    """
    if bounds is None:
        return (None, None)
    low = bounds[0]
    high = bounds[1]
    if low is not None:
        low = float(low)
    if high is not None:
        high = float(high)
    return (low, high)


def _ColorCode(color):
    """The colour as red + 256 * green + 65536 * blue, -1 for None; None when it is no colour."""
    if color is None:
        return -1
    try:
        if isinstance(color, str):
            if not _reHexColor.match(color):
                return None
            red = int(color[1:3], 16)
            green = int(color[3:5], 16)
            blue = int(color[5:7], 16)
        else:
            if len(color) != 3:
                return None
            red = abs(int(color[0])) % 256
            green = abs(int(color[1])) % 256
            blue = abs(int(color[2])) % 256
    except Exception:
        return None
    code = red + 256 * green + 65536 * blue
    if code < -1 or code > 16777215:
        return None
    return code


_LINE_STYLES = {'-': 0, '--': 1, '.': 2, '-.': 3, '-..': 4}

_MARKERS = {'+': 0, 'o': 1, '0': 1, 'x': 2, '^': 3, 'v': 4, 's': 5, 'd': 6, '8': 7, '~': 8,
            '': 9, 'a': 10}

_GRAPH_TYPES = {'h': 0, 'hist': 0, 'c': 1, 'curve': 1, 'p': 2, 'points': 2, 'b': 3, 'both': 3}


def _LineStyleCode(linestyle):
    try:
        return _LINE_STYLES.get(linestyle)
    except Exception:
        return None


def _MarkerCode(marker):
    if marker is None:
        return 9
    try:
        return _MARKERS.get(marker.lower())
    except Exception:
        return None


def _GraphTypeCode(graphtype):
    try:
        return _GRAPH_TYPES.get(graphtype.lower())
    except Exception:
        return None


# ---------------------------------------------------------------------------------------------
# Graphical reports
# ---------------------------------------------------------------------------------------------

class _QvnGraph(object):
    """The builder of graphical reports: graph(...) starts one, graph.add(...) adds a curve."""

    def __call__(self, title='User Graph', xlabel='X axis', ylabel='Y axis', yylabel='YY axis',
                 xlinear=True, ylinear=True, yylinear=True, xrange=None, yrange=None,
                 yyrange=None, xbars_id=''):
        """Starts a graphical report (at most 10 per run) and returns the builder.

        A range is None or a pair (minimum, maximum); a None bound is chosen by the report.
        xbars_id names a graph-bars control whose bars the graph shows.
        """
        _logger.debug('graph')
        try:
            title = str(title)
            xlabel = str(xlabel)
            ylabel = str(ylabel)
            yylabel = str(yylabel)
            xlinear = bool(xlinear)
            ylinear = bool(ylinear)
            yylinear = bool(yylinear)
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_DATATYPE) from None
        if len(_graph) >= _MAX_GRAPHS:
            raise _QvnException(_QVN_ERROR_GRAPH_TOO_MANY)
        # A bound that is no number raises the language's own error, which names the bad value.
        xrange = _AxisRange(xrange)
        yrange = _AxisRange(yrange)
        yyrange = _AxisRange(yyrange)
        try:
            xbars_id = str(xbars_id)
        except Exception:
            xbars_id = ''
        report = {
            'title': title,
            'xlabel': xlabel,
            'ylabel': ylabel,
            'yylabel': yylabel,
            'xlinear': xlinear,
            'ylinear': ylinear,
            'yylinear': yylinear,
            'xrange': xrange,
            'yrange': yrange,
            'yyrange': yyrange,
            'xbars_id': xbars_id,
            'graph': [],
        }
        try:
            _graph.append(report)
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_CREATE) from None
        return self

    def add(self, name, x, y, yyaxis=False, color=None, linestyle='-', marker='a',
            graphtype='both'):
        """Adds a curve (at most 9 per graph) to the last graphical report; returns the builder.

        color: None (chosen by the curve's place), an HTML code such as '#4169e1' or three
        numbers (red, green, blue).  linestyle: '-', '--', '.', '-.' or '-..'.  marker: '+',
        'o', 'x', '^', 'v', 's', 'd', '8', '~', '' or None for none, 'a' for one chosen by the
        curve's place.  graphtype: 'curve', 'points', 'both' or 'hist' (or their first letters).
        """
        _logger.debug('graph.add')
        try:
            report = _graph[-1]
            curves = report['graph']
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ADD) from None
        try:
            x = _Flatten(x)
            y = _Flatten(y)
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ARGTYPE) from None
        if _IsEmpty(name):
            name = 'Data Set %d' % (len(curves) + 1)
        try:
            name = str(name)
            yyaxis = bool(yyaxis)
            x = [float(value) for value in x]
            y = [float(value) for value in y]
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_DATATYPE) from None
        try:
            tooShort = len(x) < 1
            sameLength = len(x) == len(y)
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ARGLEN) from None
        if tooShort:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ARGLEN_1)
        if not sameLength:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ARGLEN_2)
        if len(curves) >= _MAX_PLOTS:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_OVERLAY_MAX)
        colorCode = _ColorCode(color)
        if colorCode is None:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_COLOR)
        lineStyleCode = _LineStyleCode(linestyle)
        if lineStyleCode is None:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_LINESTYLE)
        markerCode = _MarkerCode(marker)
        if markerCode is None:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_MARKER)
        graphTypeCode = _GraphTypeCode(graphtype)
        if graphTypeCode is None:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_GRAPHTYPE)
        curve = {
            'name': name,
            'x': x,
            'y': y,
            'yaxis': not yyaxis,
            'color': colorCode,
            'linestyle': lineStyleCode,
            'marker': markerCode,
            'graphtype': graphTypeCode,
        }
        try:
            curves.append(curve)
        except Exception:
            raise _QvnException(_QVN_ERROR_GRAPH_BAD_ADD) from None
        return self

    def addyy(self, name, xx, yy):
        """Adds a curve drawn against the second (yy) axis; returns the builder."""
        _logger.debug('graph.addyy')
        return self.add(name, xx, yy, yyaxis=True)


# ---------------------------------------------------------------------------------------------
# Tabular reports
# ---------------------------------------------------------------------------------------------

class _QvnTable(object):
    """The builder of tabular reports: table(...) starts one, table.addtable(...) adds a table
    to it and table.addcolumn(...) a column to that table."""

    def __call__(self, title='User Table'):
        """Starts a tabular report (at most 10 per run) and returns the builder."""
        _logger.debug('table')
        if _IsEmpty(title):
            title = 'User Table'
        try:
            title = str(title)
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_DATATYPE) from None
        if len(_table) >= _MAX_TABLES:
            raise _QvnException(_QVN_ERROR_TABLE_TOO_MANY)
        try:
            _table.append({'title': title, 'tables': []})
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_CREATE) from None
        return self

    def addtable(self, name):
        """Adds a table to the last tabular report; returns the builder."""
        _logger.debug('table.addtable')
        try:
            tables = _table[-1]['tables']
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ADD) from None
        if _IsEmpty(name):
            name = 'Table %d' % (len(tables) + 1)
        try:
            name = str(name)
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_DATATYPE) from None
        try:
            tables.append({'name': name, 'columns': []})
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ADD) from None
        return self

    def addcolumn(self, header, values):
        """Adds a column (at most 8 per table, 8000 values each) to the last table.

        Every column of a table holds as many values as the first.  Returns the builder.
        """
        _logger.debug('table.addcolumn')
        try:
            columns = _table[-1]['tables'][-1]['columns']
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ADDCOLUMN) from None
        if len(columns) >= _MAX_TABLE_COL:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_COL_MAX)
        try:
            values = _Flatten(values)
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ARGTYPE) from None
        if _IsEmpty(header):
            header = 'Column %d' % (len(columns) + 1)
        try:
            column = [str(header)] + [str(value) for value in values]
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_DATATYPE) from None
        if len(column) < 2:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ARGLEN)
        if columns and len(column) != len(columns[-1]):
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ARGLEN)
        if len(column) - 1 > _MAX_TABLE_COL_LEN:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_COL_LEN)
        try:
            columns.append(column)
        except Exception:
            raise _QvnException(_QVN_ERROR_TABLE_BAD_ADDCOLUMN) from None
        return self


# ---------------------------------------------------------------------------------------------
# Summary reports
# ---------------------------------------------------------------------------------------------

class _QvnSummary(object):
    """The builder of summary reports: summary(...) starts one, summary.add(...) adds a section
    of labelled values to it."""

    def __call__(self, title='User Summary'):
        """Starts a summary report (at most 10 per run) and returns the builder."""
        _logger.debug('summary')
        if _IsEmpty(title):
            title = 'Summary'
        try:
            title = str(title)
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_DATATYPE) from None
        if len(_summary) >= _MAX_SUMMARIES:
            raise _QvnException(_QVN_ERROR_SUMMARY_TOO_MANY)
        try:
            _summary.append({'title': title, 'summaries': []})
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_CREATE) from None
        return self

    def add(self, name, labels, values):
        """Adds a section of label and value pairs (at most 8000) to the last summary report.

        Returns the builder.
        """
        _logger.debug('summary.add')
        try:
            sections = _summary[-1]['summaries']
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_ADD) from None
        try:
            labels = _Flatten(labels)
            values = _Flatten(values)
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_ARGTYPE) from None
        if _IsEmpty(name):
            name = 'Section %d' % (len(sections) + 1)
        try:
            name = str(name)
            labels = [str(label) for label in labels]
            values = [str(value) for value in values]
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_DATATYPE) from None
        if len(labels) < 1 or len(labels) != len(values):
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_ARGLEN)
        if len(labels) > _MAX_SUMMARY_LEN:
            raise _QvnException(_QVN_ERROR_SUMMARY_BAD_COL_LEN)
        try:
            sections.append({'name': name, 'labels': labels, 'values': values})
        except Exception:
            raise _QvnException(_QVN_ERROR_SUMMARY_CREATE) from None
        return self


graph = _QvnGraph()
table = _QvnTable()
summary = _QvnSummary()


# ---------------------------------------------------------------------------------------------
# Porosimetry data
#
# The parameters hold, under "Intrusion", "SampleInfo", "MaterialProperties",
# "MercuryProperties" and "ReportData", one dictionary per sample number (0 is the sample, the
# numbers above it its overlays).
# ---------------------------------------------------------------------------------------------

def intrusion(xaxis='pressure', cycle=1):
    """The intrusion of one cycle (1 is the first) as (x array, volume array).

    xaxis is 'pressure' or 'diameter'.
    """
    _logger.debug('intrusion')
    _CheckType([_QVN_TYPE_HGPOROSIMETRY])
    return intrusion_data(xaxis, (int(cycle) - 1) * 2)


def extrusion(xaxis='pressure', cycle=1):
    """The extrusion of one cycle (1 is the first) as (x array, volume array).

    xaxis is 'pressure' or 'diameter'.
    """
    _logger.debug('extrusion')
    _CheckType([_QVN_TYPE_HGPOROSIMETRY])
    return intrusion_data(xaxis, (int(cycle) - 1) * 2 + 1)


def intrusion_data(xaxis, half_cycle):
    """One half cycle of the sample's data (0 the first intrusion, 1 the first extrusion, 2 the
    second intrusion, ...) as (x array, volume array); xaxis is 'pressure' or 'diameter'."""
    _logger.debug('intrusion_data')
    axis = str(xaxis).lower()
    if axis not in ('pressure', 'diameter'):
        raise _QvnException(_QVN_ERROR_INTRUSION_BAD_XAXIS)
    data = _param['Intrusion'][0]
    xValues = data[axis]
    volumes = data['volume']
    starts = data['start index']
    half = int(half_cycle)
    if half < 0 or half > len(starts) - 1:
        raise _QvnException(_QVN_ERROR_INTRUSION_BAD_CYCLE)
    try:
        begin = starts[half]
        end = starts[half + 1] if half + 1 < len(starts) else None
        return np.array(xValues[begin:end]), np.array(volumes[begin:end])
    except Exception:
        return np.array([]), np.array([])


def sample_information(item='', sample_number=0):
    """The names of the sample's information items, or the value of the item named."""
    _logger.debug('sample_information')
    number = int(sample_number)
    if number < 0 or number > _MAX_OVERLAYS:
        raise _QvnException(_QVN_ERROR_SAMPLEINFO_NAMED_ARG)
    information = _param['SampleInfo'][number]
    if _IsEmpty(item):
        return list(information.keys())
    try:
        return information[item]
    except Exception:
        raise _QvnException(_QVN_ERROR_SAMPLEINFO_BAD_ARG) from None


def _PropertyOf(section, prop, sample_number, message):
    properties = _param[section][sample_number]
    if _IsEmpty(prop):
        return list(properties.keys())
    try:
        return properties[prop]
    except Exception:
        raise _QvnException(message % (prop,)) from None


def material_properties(property='', sample_number=0):
    """The names of the sample's material properties, or the value of the property named."""
    _logger.debug('material_properties')
    _CheckType([_QVN_TYPE_HGPOROSIMETRY])
    return _PropertyOf('MaterialProperties', property, sample_number,
                       _QVN_ERROR_HG_MATERIAL_PROPERTY_NOTAVAIL)


def mercury_properties(property='', sample_number=0):
    """The names of the sample's mercury properties, or the value of the property named."""
    _logger.debug('mercury_properties')
    _CheckType([_QVN_TYPE_HGPOROSIMETRY])
    return _PropertyOf('MercuryProperties', property, sample_number,
                       _QVN_ERROR_HG_PROPERTY_NOTAVAIL)


_INCREMENTAL_DISTRIBUTION = 'incremental distribution'


def report(report_name='', result='', sample_number=0):
    """The names of the sample's reports, the names of one report's results, or one result.

    A porosimetry sample has the report 'hgsum' with the results of its summary report.  The
    result 'incremental distribution' comes as (x array, y array, 'incremental distribution').
    """
    _logger.debug('report')
    number = int(sample_number)
    if number < 0 or number > _MAX_OVERLAYS:
        raise _QvnException(_QVN_ERROR_REPORT_BAD_SAMPLENUM)
    reports = _param.get('ReportData')
    if reports is None or number not in reports:
        return 0.0
    reports = reports[number]
    if _IsEmpty(report_name):
        return list(reports.keys())
    results = reports[report_name]
    if _IsEmpty(result):
        return list(results.keys())
    if result == _INCREMENTAL_DISTRIBUTION:
        try:
            series = results[result]
            return (np.array(series[0]), np.array(series[1]), _INCREMENTAL_DISTRIBUTION)
        except Exception:
            return (np.array([]), np.array([]), '')
    return results[result]


# ---------------------------------------------------------------------------------------------
# The data of the other instrument types.  No job of this program sets those types, so past the
# type check each call refuses, naming the data type of the run.
# ---------------------------------------------------------------------------------------------

def _NotSupported(dataTypes):
    _CheckType(dataTypes)
    raise _QvnException(_QVN_ERROR_INVALID_INSTRUMENT % (_param['DataType'],))


def isotherm(press_type='rel'):
    """The sample's isotherm (physisorption samples)."""
    _logger.debug('isotherm')
    _NotSupported([_QVN_TYPE_PHYSISORPTION])


def overlay(overlay_number=1, press_type='rel'):
    """The isotherm of one overlay sample (physisorption samples)."""
    _logger.debug('overlay')
    _NotSupported([_QVN_TYPE_PHYSISORPTION])


def imported_pore_data(import_number=1):
    """One imported pore-size distribution (physisorption samples)."""
    _logger.debug('imported_pore_data')
    _NotSupported([_QVN_TYPE_PHYSISORPTION])


def adsorptive_data(sample_number=0):
    """The adsorptive's properties (physisorption and chemisorption samples)."""
    _logger.debug('adsorptive_data')
    _NotSupported([_QVN_TYPE_PHYSISORPTION, _QVN_TYPE_CHEMISORPTION,
                   _QVN_TYPE_DYNAMIC_CHEMISORPTION])


def chem_isotherm(branch='primary'):
    """The sample's chemisorption isotherm (chemisorption samples)."""
    _logger.debug('chem_isotherm')
    _NotSupported([_QVN_TYPE_CHEMISORPTION])


def chem_overlay(overlay_number=1, branch='primary'):
    """The chemisorption isotherm of one overlay sample (chemisorption samples)."""
    _logger.debug('chem_overlay')
    _NotSupported([_QVN_TYPE_CHEMISORPTION])


def metal_composition(metal='', metal_property='', sample_number=0):
    """The sample's metals and their properties (chemisorption samples)."""
    _logger.debug('metal_composition')
    _NotSupported([_QVN_TYPE_CHEMISORPTION, _QVN_TYPE_DYNAMIC_CHEMISORPTION])


def dyn_chem_experiment_all():
    """Every experiment of a dynamic analysis."""
    _logger.debug('dyn_chem_experiment_all')
    _NotSupported([_QVN_TYPE_DYNAMIC_CHEMISORPTION])


def dyn_chem_experiment(exp_num, sec_num=0, item=''):
    """One experiment of a dynamic analysis."""
    _logger.debug('dyn_chem_experiment')
    _NotSupported([_QVN_TYPE_DYNAMIC_CHEMISORPTION])
