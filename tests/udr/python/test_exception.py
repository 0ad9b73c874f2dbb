# The module's exception (where its text points), its logger, and what survives a new
# compilation of the module.

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import traceback
import unittest
from unittest import mock

import qvnharness
from qvnharness import ModuleTestCase

TOO_MANY_CURVES = 'Graphical reports are limited to 9 data sets.'
BAD_LOGGER = 'Could not initialize logger because of bad argument for the log level.'

# A script run as a process of its own, so that its top-level line is the outermost entry of the
# stack, as it is in the program (where no Python frame stands above the user's script). It
# reports through the interpreter's original standard output, which _Initialize leaves alone.
CHILD_SCRIPT = '''\
import json, sys, traceback
sys.path.insert(0, {harness!r})
import qvnharness
qvn = qvnharness.LoadModule()
qvn._Initialize([], [], [], [], qvnharness.PorosimetryParameters())
qvn.graph('T')
for number in range(9):
    qvn.graph.add('c', [1], [number])
try:
    qvn.graph.add('tenth', [1], [2])
except qvn._QvnException as error:
    report = {{
        'value': error.value,
        'lastError': qvn._lastError,
        'str': str(error),
        'formatted': ''.join(traceback.format_exception(type(error), error,
                                                        error.__traceback__)),
    }}
    json.dump(report, sys.__stdout__)
'''
CALL_LINE = 10


class ExceptionTextTest(unittest.TestCase):

    def RunChild(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'script.py')
            with open(path, 'w') as stream:
                stream.write(CHILD_SCRIPT.format(harness=os.path.dirname(
                    os.path.abspath(qvnharness.__file__))))
            environment = dict(os.environ, PYTHONDONTWRITEBYTECODE='1')
            done = subprocess.run(['/usr/bin/python3', path], capture_output=True, text=True,
                                  cwd=folder, env=environment, timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            return path, json.loads(done.stdout)

    def testTextBeginsWithTheScriptLineAndEndsWithTheMessage(self):
        path, report = self.RunChild()
        entry = '  File "%s", line %d, in <module>\n    qvn.graph.add(\'tenth\', [1], [2])\n' % (
            path, CALL_LINE)
        self.assertEqual(report['value'], entry + TOO_MANY_CURVES)
        self.assertEqual(report['lastError'], report['value'])
        self.assertEqual(report['str'], repr(report['value']))
        # What the run shows: the traceback's last line carries the same text.
        lastLine = report['formatted'].rstrip('\n').split('\n')[-1]
        self.assertEqual(lastLine, 'qvn._QvnException: ' + repr(report['value']))


class ExceptionTest(ModuleTestCase):

    def testValueOfAnExceptionRaisedInsideACall(self):
        outermost = traceback.format_list(traceback.extract_stack())[0]
        error = self.qvn._QvnException('message')
        self.assertEqual(error.value, outermost + 'message')
        self.assertEqual(self.qvn._lastError, error.value)
        self.assertIsInstance(error, Exception)

    def testEmptyStack(self):
        with mock.patch.object(self.qvn.traceback, 'extract_stack', return_value=[]):
            error = self.qvn._QvnException('message')
        self.assertEqual(error.value, 'message')
        self.assertEqual(self.qvn._lastError, 'Unknown error')
        self.assertEqual(str(error), "'message'")

    def testTextFormIsLoggedAsAnError(self):
        logged = []
        self.qvn._logger.error = logged.append
        error = self.qvn._QvnException('message')
        self.assertEqual(str(error), repr(error.value))
        self.assertEqual(logged, [repr(error.value)])

    def testModuleLogsEveryPublicCallByName(self):
        logged = []
        self.qvn._logger.debug = logged.append
        self.qvn.graph().add('c', [1], [1])
        self.qvn.table('t').addtable('a').addcolumn('h', [1])
        self.qvn.summary('s').add('n', ['l'], ['v'])
        self.qvn.intrusion()
        self.qvn.report()
        self.assertEqual(logged, ['graph', 'graph.add', 'table', 'table.addtable',
                                  'table.addcolumn', 'summary', 'summary.add', 'intrusion',
                                  'intrusion_data', 'report'])


class LoggerTest(ModuleTestCase):

    def setUp(self):
        super().setUp()
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def testBadLevelIsRefused(self):
        path = os.path.join(self.folder.name, 'log.txt')
        for level in ['verbose', '', 'warning', None]:
            with self.subTest(level=level):
                with self.assertRaises(self.qvn._QvnException) as caught:
                    self.qvn._Logger(True, level, path)
                self.assertTrue(caught.exception.value.endswith(BAD_LOGGER))
        self.assertEqual(os.listdir(self.folder.name), [])

    def testEnabledLoggerWritesFromItsLevelUp(self):
        for level in ['WARN', 'Warn', 'warn']:
            with self.subTest(level=level):
                path = os.path.join(self.folder.name, level + '.log')
                logger = self.qvn._Logger(True, level, path)
                logger.debug('d')
                logger.info('i')
                self.assertFalse(os.path.exists(path))
                logger.warn('w')
                logger.error('e')
                logger.critical('c')
                with open(path) as stream:
                    lines = stream.read().splitlines()
                self.assertEqual([line.split()[-2:] for line in lines],
                                 [['WARNING', 'w'], ['ERROR', 'e'], ['CRITICAL', 'c']])

    def testEveryLevelName(self):
        for level in ['debug', 'INFO', 'warn', 'Error', 'critical']:
            with self.subTest(level=level):
                self.qvn._Logger(True, level, os.path.join(self.folder.name, 'x.log'))

    def testDisabledLoggerWritesNothing(self):
        path = os.path.join(self.folder.name, 'off.log')
        logger = self.qvn._Logger(False, 'debug', path)
        for method in [logger.debug, logger.info, logger.warn, logger.error, logger.critical]:
            method('text')
        self.assertEqual(os.listdir(self.folder.name), [])

    def testModulesLoggerLeavesTheFolderEmpty(self):
        previous = os.getcwd()
        os.chdir(self.folder.name)
        self.addCleanup(os.chdir, previous)
        qvn = qvnharness.LoadModule()
        qvn._Initialize([], [], [], [], qvnharness.PorosimetryParameters())
        qvn.graph().add('c', [1], [1])
        qvn.table().addtable('').addcolumn('', [1])
        qvn.summary().add('', ['a'], ['b'])
        qvn.intrusion()
        for refused in [lambda: qvn.graph.add('c', [], []), lambda: qvn.isotherm(),
                        lambda: qvn.control()]:
            try:
                refused()
            except qvn._QvnException as error:
                str(error)
        self.assertEqual(os.listdir(self.folder.name), [])


class FreshnessTest(unittest.TestCase):

    def setUp(self):
        saved = (sys.stdout, sys.stderr)

        def restore():
            sys.stdout, sys.stderr = saved
        self.addCleanup(restore)

    def testSecondLoadStartsEmpty(self):
        first = qvnharness.LoadModule()
        lists = ([], [], [], [])
        first._Initialize(*lists, qvnharness.PorosimetryParameters())
        first.graph().add('c', [1], [1])
        first.table('t')
        first.summary('s')
        first.controls_seen = True
        print('printed')
        try:
            first.graph.add('c', [], [])
        except first._QvnException:
            pass

        second = qvnharness.LoadModule()
        self.assertIsNot(second, first)
        self.assertIs(sys.modules['qvn'], second)
        self.assertEqual(second._param, {})
        self.assertEqual(second._lastError, '')
        self.assertFalse(hasattr(second, 'controls_seen'))
        for name, old in zip(['_graph', '_table', '_summary', '_control'], lists):
            with self.subTest(name):
                self.assertEqual(getattr(second, name), [])
                self.assertIsNot(getattr(second, name), old)
        self.assertEqual(second._stdout.getvalue(), '')
        self.assertEqual(second._stderr.getvalue(), '')
        self.assertEqual(len(lists[0]), 1)

    def testInitializeRedirectsTheStandardStreams(self):
        qvn = qvnharness.LoadModule()
        parameters = qvnharness.PorosimetryParameters()
        qvn._Initialize([], [], [], [], parameters)
        self.assertIs(sys.stdout, qvn._stdout)
        self.assertIs(sys.stderr, qvn._stderr)
        print('to the report')
        print('to the errors', file=sys.stderr)
        self.assertEqual(qvn._stdout.getvalue(), 'to the report\n')
        self.assertEqual(qvn._stderr.getvalue(), 'to the errors\n')
        # The entries are copied: the module's dictionary is its own.
        self.assertEqual(qvn._param, parameters)
        self.assertEqual(list(qvn._param), list(parameters))
        qvn._param['extra'] = 1
        self.assertNotIn('extra', parameters)


if __name__ == '__main__':
    unittest.main()
