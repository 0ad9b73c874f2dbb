# The result dictionaries as the run reads them: after a script has used every builder, each key
# that the run reads is present and holds a value of the type the run asks for. The run fails
# the whole script on a missing key or a value of another type, so this is the contract between
# the module and the program's reader.

import unittest

import numpy as np

import qvnharness
from qvnharness import ModuleTestCase

TEXT = 'text'
BOOL = 'bool'
INT = 'int'
RANGE = 'range'
FLOATS = 'list of floats'
TEXTS = 'list of texts'
LIST = 'list'
DICT = 'dict'
TUPLE = 'tuple'
ANY = 'any'

GRAPH_KEYS = [('title', TEXT), ('xlabel', TEXT), ('ylabel', TEXT), ('yylabel', TEXT),
              ('xbars_id', TEXT), ('xlinear', BOOL), ('ylinear', BOOL), ('yylinear', BOOL),
              ('xrange', RANGE), ('yrange', RANGE), ('yyrange', RANGE), ('graph', LIST)]
CURVE_KEYS = [('name', TEXT), ('x', FLOATS), ('y', FLOATS), ('yaxis', BOOL), ('color', INT),
              ('linestyle', INT), ('marker', INT), ('graphtype', INT)]
TABLE_REPORT_KEYS = [('title', TEXT), ('tables', LIST)]
TABLE_KEYS = [('name', TEXT), ('columns', LIST)]
SUMMARY_REPORT_KEYS = [('title', TEXT), ('summaries', LIST)]
SECTION_KEYS = [('name', TEXT), ('labels', TEXTS), ('values', TEXTS)]
CONTROL_SET_KEYS = [('control set', LIST), ('set id', TEXT)]
# The keys read from each kind of control; a value that the reader converts itself (a number, or
# a value it checks the type of first) is only required to be present.
CONTROL_KEYS = {
    'text': [('value', TEXT)],
    'sample': [('subtype', TEXT), ('value', DICT), ('label', TEXT),
               ('default description', TEXT)],
    'file select': [('value', TEXT), ('label', TEXT), ('default description', TEXT)],
    'xbar': [('value', TUPLE)],
    'numeric': [('value', ANY), ('min', ANY), ('max', ANY), ('label', TEXT)],
    'static': [('value', TEXT)],
    'subdialog': [('label', TEXT), ('controls', TEXT)],
    'checkbox': [('value', BOOL)],
    'listbox': [('value', LIST), ('label', TEXT)],
    'dft model': [('value', DICT), ('sample id', TEXT)],
}


class ResultLayoutTest(ModuleTestCase):

    def Parameters(self):
        parameters = qvnharness.PorosimetryParameters()
        parameters['DataType'] = 'MultiType'
        return parameters

    def assertValue(self, where, value, kind):
        if kind == TEXT:
            self.assertIs(type(value), str, where)
        elif kind == BOOL:
            self.assertIs(type(value), bool, where)
        elif kind == INT:
            self.assertIs(type(value), int, where)
        elif kind == RANGE:
            self.assertIs(type(value), tuple, where)
            self.assertEqual(len(value), 2, where)
            for bound in value:
                self.assertTrue(bound is None or type(bound) is float, where)
        elif kind == FLOATS:
            self.assertIs(type(value), list, where)
            for element in value:
                self.assertIs(type(element), float, where)
        elif kind == TEXTS:
            self.assertIs(type(value), list, where)
            for element in value:
                self.assertIs(type(element), str, where)
        elif kind == LIST:
            self.assertIs(type(value), list, where)
        elif kind == DICT:
            self.assertIs(type(value), dict, where)
        elif kind == TUPLE:
            self.assertIs(type(value), tuple, where)

    def assertKeys(self, where, dictionary, keys):
        self.assertIs(type(dictionary), dict, where)
        for key, kind in keys:
            self.assertIn(key, dictionary, '%s: %s' % (where, key))
            self.assertValue('%s: %s' % (where, key), dictionary[key], kind)

    def BuildEverything(self):
        qvn = self.qvn
        data = np.array([[1.0, 1.5], [2.0, 2.5]])
        qvn.graph('Pore volume', 'Diameter', 'Volume', 'Area', False, 1, 0, (0, None),
                  (None, 5), ['1', 2], 'bars')
        qvn.graph.add('Run 1', data, [1, 2, 3, 4], color='#4169e1', linestyle='--', marker='O',
                      graphtype='points')
        qvn.graph.add('', np.arange(3), np.arange(3, dtype=np.int32), color=(1, 2, 3))
        qvn.graph.addyy('Area', [1], [np.float32(2)])
        qvn.graph()
        qvn.graph.add('only', 1, 2)
        qvn.table('Points').addtable('Intrusion').addcolumn('P', data).addcolumn('', range(4))
        qvn.table.addtable('').addcolumn('Name', ['a', 'b'])
        qvn.table('')
        qvn.summary('Results').add('Densities', ['bulk', 'apparent'], np.array([1.9, 3.6]))
        qvn.summary('').add('', 'porosity', 46)
        qvn.control('main')
        qvn.control.add_numeric(id='n', value=2.5, minval=0, maxval=10)
        qvn.control.add_static(id='s')
        qvn.control.add_checkbox(id='c')
        qvn.control.add_fileselect(id='f')
        qvn.control.add_checklistbox(id='l', value=[('Graph', True)])
        qvn.control.add_subdialog(id='d', controls='more')
        qvn.control.add_textedit(id='t')
        qvn.control.add_dftmodel(id='m', sample_id='gas')
        qvn.control('more')
        qvn.control.add_xbars(id='x', value=(1, None))
        qvn.control.add_sample(id='gas', type='physisorption')
        qvn.control.add_sample(id='hg', type='mercury')

    def testEveryKeyTheRunReads(self):
        self.BuildEverything()
        self.assertEqual((len(self.graphs), len(self.tables), len(self.summaries),
                          len(self.controls)), (2, 2, 2, 2))
        for g, report in enumerate(self.graphs):
            self.assertKeys('graph %d' % g, report, GRAPH_KEYS)
            for c, curve in enumerate(report['graph']):
                self.assertKeys('graph %d curve %d' % (g, c), curve, CURVE_KEYS)
        for t, report in enumerate(self.tables):
            self.assertKeys('table report %d' % t, report, TABLE_REPORT_KEYS)
            for n, table in enumerate(report['tables']):
                self.assertKeys('table %d.%d' % (t, n), table, TABLE_KEYS)
                for c, column in enumerate(table['columns']):
                    self.assertValue('table %d.%d column %d' % (t, n, c), column, TEXTS)
        for s, report in enumerate(self.summaries):
            self.assertKeys('summary report %d' % s, report, SUMMARY_REPORT_KEYS)
            for n, section in enumerate(report['summaries']):
                self.assertKeys('section %d.%d' % (s, n), section, SECTION_KEYS)
        kinds = set()
        for s, controlSet in enumerate(self.controls):
            self.assertKeys('control set %d' % s, controlSet, CONTROL_SET_KEYS)
            for ctrl in controlSet['control set']:
                where = 'control %r' % ctrl.get('id')
                self.assertKeys(where, ctrl, [('type', TEXT), ('id', TEXT)])
                self.assertIn(ctrl['type'], CONTROL_KEYS, where)
                self.assertKeys(where, ctrl, CONTROL_KEYS[ctrl['type']])
                kinds.add(ctrl['type'])
        # Every kind of control was declared ("text" is add_textedit's).
        self.assertEqual(kinds, set(CONTROL_KEYS))

    def testValuesTheReaderTakesAsNumbers(self):
        self.BuildEverything()
        numeric = self.qvn.control.getcontrol('n')
        self.assertEqual((numeric['value'], numeric['min'], numeric['max']), (2.5, 0, 10))
        self.assertEqual(self.qvn.control.getcontrol('x')['value'], (1.0, None))

    def testStoredValues(self):
        self.BuildEverything()
        first = self.graphs[0]
        self.assertEqual((first['xrange'], first['yrange'], first['yyrange']),
                         ((0.0, None), (None, 5.0), (1.0, 2.0)))
        self.assertEqual((first['xlinear'], first['ylinear'], first['yylinear']),
                         (False, True, False))
        self.assertEqual([curve['name'] for curve in first['graph']],
                         ['Run 1', 'Data Set 2', 'Area'])
        self.assertEqual(first['graph'][0]['x'], [1.0, 1.5, 2.0, 2.5])
        self.assertEqual(first['graph'][0]['color'], 14772545)
        self.assertEqual((first['graph'][0]['linestyle'], first['graph'][0]['marker'],
                          first['graph'][0]['graphtype']), (1, 1, 2))
        self.assertEqual(first['graph'][1]['color'], 1 + 256 * 2 + 65536 * 3)
        self.assertEqual(first['graph'][2]['yaxis'], False)
        self.assertEqual(self.tables[0]['tables'][0]['columns'][1],
                         ['Column 2', '0', '1', '2', '3'])
        self.assertEqual(self.tables[1], {'title': 'User Table', 'tables': []})
        self.assertEqual(self.summaries[1]['summaries'],
                         [{'name': 'Section 1', 'labels': ['porosity'], 'values': ['46']}])


if __name__ == '__main__':
    unittest.main()
