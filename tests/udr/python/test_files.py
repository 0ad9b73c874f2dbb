# The two module files as the program carries them: plain ASCII with line-feed line ends, and
# compiled together, report module first, into one module.

import os
import unittest

import qvnharness


class ModuleFilesTest(unittest.TestCase):

    def testFilesAreAscii(self):
        for name in qvnharness.MODULE_FILES:
            with self.subTest(name):
                with open(os.path.join(qvnharness.MODULE_DIR, name), 'rb') as stream:
                    data = stream.read()
                self.assertGreater(len(data), 0)
                offending = [(offset, byte) for offset, byte in enumerate(data) if byte > 0x7f]
                self.assertEqual(offending, [])
                self.assertNotIn(b'\r', data)
                self.assertTrue(data.endswith(b'\n'))

    def testControlPartNeedsTheReportModule(self):
        # The control part alone names the report module's helpers; it is never compiled alone.
        with open(os.path.join(qvnharness.MODULE_DIR, 'qvncontrol.py'), 'rb') as stream:
            namespace = {}
            exec(compile(stream.read(), 'qvncontrol', 'exec'), namespace)
        self.assertIn('_QvnControl', namespace)
        with self.assertRaises(NameError):
            namespace['control']()

    def testJoinedTextIsOneModule(self):
        module = qvnharness.LoadModule()
        self.assertEqual(module.__name__, 'qvn')
        for name in ['graph', 'table', 'summary', 'control', '_Initialize', '_CheckType',
                     '_Logger', '_QvnException', 'Sample', 'PhysisorptionSample',
                     'MercurySample', 'np', 'pp', 'sys', 'io', 're', 'logging', 'os']:
            with self.subTest(name):
                self.assertTrue(hasattr(module, name))
        self.assertEqual(module.np.__name__, 'numpy')
        self.assertEqual(module.pp.__name__, 'pprint')
        self.assertTrue(hasattr(module.os, 'path'))
        self.assertEqual(module._reHexColor.pattern, '^#[a-fA-F0-9]{6}$')

    def testLimitsAndDataTypes(self):
        module = qvnharness.LoadModule()
        self.assertEqual(
            (module._MAX_PLOTS, module._MAX_OVERLAYS, module._MAX_TABLE_COL,
             module._MAX_TABLE_COL_LEN, module._MAX_SUMMARY_LEN, module._MAX_GRAPHS,
             module._MAX_TABLES, module._MAX_SUMMARIES),
            (9, 8, 8, 8000, 8000, 10, 10, 10))
        self.assertEqual(
            (module._QVN_TYPE_PHYSISORPTION, module._QVN_TYPE_CHEMISORPTION,
             module._QVN_TYPE_DYNAMIC_CHEMISORPTION, module._QVN_TYPE_HGPOROSIMETRY,
             module._QVN_TYPE_MULTITYPE),
            ('Physisorption', 'Chemisorption', 'Dynamic Analysis', 'HgPorosimetry', 'MultiType'))


if __name__ == '__main__':
    unittest.main()
