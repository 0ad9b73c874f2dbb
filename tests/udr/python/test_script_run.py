# A user's script run as a report run runs it: its text executed with the module's namespace as
# globals and locals, calling the builders and accessors by their bare names, with the module
# also importable as qvn.

import sys
import traceback
import unittest

import qvnharness
from qvnharness import ModuleTestCase

SCRIPT = '''\
graph('Pore volume', 'Diameter (A)', 'Volume (mL/g)', xlinear=False)
d, v = intrusion('diameter')
graph.add('Run 1', d, v, color='#4169e1')
import qvn
qvn.summary('Medians').add('', ['by volume'], [report('hgsum', 'median diameter by volume')])
table('Points').addtable('Intrusion').addcolumn('Pressure', intrusion()[0])
print('made', len(qvn._graph), 'graph')
'''

FAILING_SCRIPT = '''\
graph()
graph.add('c', [1, 2], [1])
'''


class ScriptRunTest(ModuleTestCase):

    def Run(self, text):
        namespace = self.qvn.__dict__
        exec(compile(text, '<string>', 'exec'), namespace, namespace)

    def testScriptMakesItsPages(self):
        self.Run(SCRIPT)
        n = qvnharness.INTRUSION_POINTS
        self.assertEqual(len(self.graphs), 1)
        self.assertEqual(self.graphs[0]['xlinear'], False)
        self.assertEqual(self.graphs[0]['graph'][0]['x'], qvnharness.DIAMETERS[:n])
        self.assertEqual(self.graphs[0]['graph'][0]['y'], qvnharness.VOLUMES[:n])
        self.assertEqual(self.summaries, [{'title': 'Medians', 'summaries': [
            {'name': 'Section 1', 'labels': ['by volume'], 'values': ['0.0151']}]}])
        self.assertEqual(self.tables[0]['tables'][0]['columns'][0],
                         ['Pressure'] + [str(p) for p in qvnharness.PRESSURES[:n]])
        self.assertIs(sys.modules['qvn'], self.qvn)
        self.assertEqual(self.qvn._stdout.getvalue(), 'made 1 graph\n')
        self.assertEqual(self.qvn._stderr.getvalue(), '')

    def testRefusedCallEndsTheScriptWithTheModulesMessage(self):
        try:
            self.Run(FAILING_SCRIPT)
        except self.qvn._QvnException as raised:
            error = raised
            formatted = ''.join(traceback.format_exception(type(error), error,
                                                           error.__traceback__))
        else:
            self.fail('the script ran to its end')
        self.assertIn('  File "<string>", line 2, in <module>\n', formatted)
        self.assertTrue(formatted.endswith(
            "qvn._QvnException: %r\n" % error.value))
        self.assertTrue(error.value.endswith('Graph (x, y) data must be of the same length.'))
        # The graph made before the refused call stays; the refused curve is not there.
        self.assertEqual(len(self.graphs), 1)
        self.assertEqual(self.graphs[0]['graph'], [])


if __name__ == '__main__':
    unittest.main()
