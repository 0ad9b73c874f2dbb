# Loads the stored script modules the way a report run does, and gives the tests a parameter
# dictionary laid out as a porosimetry job builds it.
#
# A run reads the two files' texts, joins them (report module first), compiles the result as one
# module named "qvn", registers it, and calls its _Initialize with four fresh result lists and the
# parameter dictionary; _Initialize points sys.stdout and sys.stderr at the module's buffers, so
# every test puts them back afterwards.

import copy
import os
import sys
import types
import unittest

MODULE_DIR = os.environ.get('HGUDR_PYTHON_DIR') or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'src', 'udr',
                 'python'))
MODULE_FILES = ('qvn.py', 'qvncontrol.py')


def ModuleBytes():
    """The two files' bytes joined in the order the run joins them."""
    parts = []
    for name in MODULE_FILES:
        with open(os.path.join(MODULE_DIR, name), 'rb') as stream:
            parts.append(stream.read())
    return b''.join(parts)


def LoadModule():
    """Compiles the joined text as the module "qvn", registered in sys.modules."""
    code = compile(ModuleBytes().decode('utf-8'), 'qvn', 'exec', dont_inherit=True, optimize=-1)
    sys.modules.pop('qvn', None)
    module = types.ModuleType('qvn')
    sys.modules['qvn'] = module
    exec(code, module.__dict__)
    return module


# One intrusion of 5 points followed by one extrusion of 3 points.
INTRUSION_POINTS = 5
PRESSURES = [1.0, 10.0, 100.0, 1000.0, 10000.0, 5000.0, 500.0, 50.0]
DIAMETERS = [180.0, 18.0, 1.8, 0.18, 0.018, 0.036, 0.36, 3.6]
VOLUMES = [0.0, 0.1, 0.25, 0.4, 0.45, 0.44, 0.3, 0.2]
INCREMENTAL_X = [100.0, 10.0, 1.0]
INCREMENTAL_Y = [0.02, 0.15, 0.07]


def PorosimetryParameters():
    """The parameter dictionary of a porosimetry job for one sample, keys in the job's order:
    within each inner dictionary the numbers sorted by key, then the texts, the series last."""
    return {
        'DataType': 'HgPorosimetry',
        'Intrusion': {0: {
            'pressure': list(PRESSURES),
            'diameter': list(DIAMETERS),
            'volume': list(VOLUMES),
            'start index': [0, INTRUSION_POINTS],
        }},
        'SampleInfo': {0: {
            'assembly mass': 86.1,
            'penetrometer mass': 84.9,
            'penetrometer volume': 6.05,
            'sample mass': 1.2,
            'stem volume used': 41.5,
            'sample description': 'Alumina pellets, lot 7',
        }},
        'ReportData': {0: {'hgsum': {
            '4 V/A average diameter': 0.0123,
            'apparent density': 3.61,
            'bulk density': 1.92,
            'median diameter by volume': 0.0151,
            'porosity': 46.8,
            'total intrusion volume': 0.45,
            'incremental distribution': [list(INCREMENTAL_X), list(INCREMENTAL_Y)],
        }}},
        'MaterialProperties': {0: {
            'bet surface area': 0.0,
            'bulk density': 1.9,
            'true density': 3.6,
            'material name': 'Alumina',
        }},
        'MercuryProperties': {0: {
            'advancing contact angle': 130.0,
            'density': 13.5335,
            'receding contact angle': 130.0,
            'surface tension': 485.0,
        }},
    }


class ModuleTestCase(unittest.TestCase):
    """A fresh module per test, initialised with four new lists and the parameters."""

    def Parameters(self):
        return PorosimetryParameters()

    def setUp(self):
        saved = (sys.stdout, sys.stderr)

        def restore():
            sys.stdout, sys.stderr = saved
        self.addCleanup(restore)
        self.qvn = LoadModule()
        self.graphs = []
        self.tables = []
        self.summaries = []
        self.controls = []
        result = self.qvn._Initialize(self.graphs, self.tables, self.summaries, self.controls,
                                      self.Parameters())
        self.assertIsNone(result)

    def Lists(self):
        return copy.deepcopy((self.graphs, self.tables, self.summaries, self.controls))

    def assertRefused(self, message, call, *args, **kwargs):
        """The call raises the module's exception ending with message and changes no list."""
        before = self.Lists()
        with self.assertRaises(self.qvn._QvnException) as caught:
            call(*args, **kwargs)
        value = caught.exception.value
        self.assertTrue(value.endswith(message), '%r does not end with %r' % (value, message))
        self.assertEqual(self.qvn._lastError, value)
        self.assertEqual(before, self.Lists())
        return caught.exception
