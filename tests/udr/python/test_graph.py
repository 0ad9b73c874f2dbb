# The graph builder: what graph(), graph.add() and graph.addyy() store, and what they refuse.

import unittest

import numpy as np

from qvnharness import ModuleTestCase

BAD_DATATYPE = ('Graphical report title and labels must be convertible to strings; x- and y-data '
                'must be convertible to lists of floats; flags must be convertible to bools.')
TOO_MANY = 'Maximum number of graphical reports is 10.'
BAD_ADD = ('Could not access a graphical report when graph.add() or graph.addyy() was called; '
           'create a graphical report before adding graph data.')
BAD_ARGTYPE = 'Graph (x, y) arguments must be convertible to lists of floats.'
BAD_ARGLEN_1 = 'Graph (x, y) data must contain 1 or more values.'
BAD_ARGLEN_2 = 'Graph (x, y) data must be of the same length.'
OVERLAY_MAX = 'Graphical reports are limited to 9 data sets.'
BAD_COLOR = ("Graph color must be specified as an HTML hex code string (e.g., '#4169e1') or a "
             "three-element list or tuple (e.g., [65,105,225]).")
BAD_LINESTYLE = ("Graph line style must be one of the specified style strings "
                 "(e.g., '-', '--', '.', '-.', '-..').")
BAD_MARKER = ("Graph marker style must be one of the specified style strings "
              "(e.g., '+', 'o', 'x', '^', 'v', 's', 'd', '8', '~').")
BAD_GRAPHTYPE = ("Graph type must be one of the specified type strings "
                 "(e.g., 'curve', 'points', 'both', 'hist').")


class Unconvertible(object):
    """Refuses to become a text or a truth value."""

    def __str__(self):
        raise RuntimeError('no text')

    def __bool__(self):
        raise RuntimeError('no truth value')


class GraphReportTest(ModuleTestCase):

    def testDefaultsOfANewGraph(self):
        self.assertIs(self.qvn.graph(), self.qvn.graph)
        self.assertEqual(self.graphs, [{
            'title': 'User Graph', 'xlabel': 'X axis', 'ylabel': 'Y axis', 'yylabel': 'YY axis',
            'xlinear': True, 'ylinear': True, 'yylinear': True,
            'xrange': (None, None), 'yrange': (None, None), 'yyrange': (None, None),
            'xbars_id': '', 'graph': [],
        }])

    def testTextsAndFlagsAreConverted(self):
        self.qvn.graph(title=12, xlabel=3.5, ylabel='V', yylabel=None, xlinear=0, ylinear='',
                       yylinear=[1], xbars_id=7)
        report = self.graphs[0]
        self.assertEqual((report['title'], report['xlabel'], report['ylabel'], report['yylabel']),
                         ('12', '3.5', 'V', 'None'))
        self.assertEqual((report['xlinear'], report['ylinear'], report['yylinear']),
                         (False, False, True))
        self.assertEqual(report['xbars_id'], '7')

    def testBarsIdThatIsNoTextBecomesEmpty(self):
        self.qvn.graph(xbars_id=Unconvertible())
        self.assertEqual(self.graphs[0]['xbars_id'], '')

    def testRanges(self):
        cases = [
            ((0, None), (0.0, None)),
            ((None, 5), (None, 5.0)),
            (None, (None, None)),
            ((None, None), (None, None)),
            (('1.5', 2), (1.5, 2.0)),
            ([np.float64(0.25), np.int32(4)], (0.25, 4.0)),
        ]
        for given, stored in cases:
            with self.subTest(given=given):
                del self.graphs[:]
                self.qvn.graph(xrange=given, yrange=given, yyrange=given)
                for key in ('xrange', 'yrange', 'yyrange'):
                    value = self.graphs[0][key]
                    self.assertIsInstance(value, tuple)
                    self.assertEqual(value, stored)
                    for bound in value:
                        self.assertTrue(bound is None or type(bound) is float)

    def testRangeThatIsNoNumberRaisesTheLanguagesError(self):
        for key in ('xrange', 'yrange', 'yyrange'):
            with self.subTest(key=key):
                with self.assertRaises(ValueError) as caught:
                    self.qvn.graph(**{key: ('a', 1)})
                self.assertNotIsInstance(caught.exception, self.qvn._QvnException)
                self.assertEqual(self.graphs, [])

    def testTitleThatIsNoTextIsRefused(self):
        self.assertRefused(BAD_DATATYPE, self.qvn.graph, title=Unconvertible())
        self.assertRefused(BAD_DATATYPE, self.qvn.graph, ylinear=Unconvertible())

    def testEleventhGraphIsRefused(self):
        for number in range(10):
            self.qvn.graph(title='Graph %d' % number)
        self.assertRefused(TOO_MANY, self.qvn.graph)
        self.assertEqual(len(self.graphs), 10)

    def testGraphsAreAppendedToTheRunsOwnList(self):
        self.qvn.graph('A')('B')
        self.assertIs(self.qvn._graph, self.graphs)
        self.assertEqual([report['title'] for report in self.graphs], ['A', 'B'])


class CurveTest(ModuleTestCase):

    def setUp(self):
        super().setUp()
        self.qvn.graph('Pore volume', 'Diameter', 'Volume (mL/g)')

    def Curves(self):
        return self.graphs[-1]['graph']

    def testDefaultsOfACurve(self):
        self.assertIs(self.qvn.graph.add('Run 1', [1, 2], [3, 4]), self.qvn.graph)
        self.assertEqual(self.Curves(), [{
            'name': 'Run 1', 'x': [1.0, 2.0], 'y': [3.0, 4.0], 'yaxis': True, 'color': -1,
            'linestyle': 0, 'marker': 10, 'graphtype': 3,
        }])
        for value in self.Curves()[0]['x'] + self.Curves()[0]['y']:
            self.assertIs(type(value), float)

    def testCurveGoesToTheLastGraph(self):
        self.qvn.graph('Second')
        self.qvn.graph.add('c', [1], [2])
        self.assertEqual(self.graphs[0]['graph'], [])
        self.assertEqual(len(self.graphs[1]['graph']), 1)

    def testAddWithoutAGraphIsRefused(self):
        del self.graphs[:]
        self.assertRefused(BAD_ADD, self.qvn.graph.add, 'c', [1], [2])
        self.assertRefused(BAD_ADD, self.qvn.graph.addyy, 'c', [1], [2])

    def testUnnamedCurvesAreNumbered(self):
        self.qvn.graph.add('first', [1], [1]).add('second', [1], [1])
        self.qvn.graph.add('', [1, 2], [3, 4])
        self.qvn.graph.add(None, [1], [1])
        self.assertEqual([curve['name'] for curve in self.Curves()],
                         ['first', 'second', 'Data Set 3', 'Data Set 4'])

    def testNameIsConvertedToText(self):
        self.qvn.graph.add(42, [1], [1])
        self.assertEqual(self.Curves()[0]['name'], '42')
        self.assertRefused(BAD_DATATYPE, self.qvn.graph.add, Unconvertible(), [1], [1])

    def testDataAreFlattened(self):
        self.qvn.graph.add('m', np.arange(6).reshape(2, 3), [[1, 2, 3], [4, 5, 6]])
        curve = self.Curves()[0]
        self.assertEqual(curve['x'], [0.0, 1.0, 2.0, 3.0, 4.0, 5.0])
        self.assertEqual(curve['y'], [1.0, 2.0, 3.0, 4.0, 5.0, 6.0])
        self.qvn.graph.add('scalar', 2.5, np.float32(1.5))
        self.assertEqual((self.Curves()[1]['x'], self.Curves()[1]['y']), ([2.5], [1.5]))

    def testRefusedData(self):
        cases = [
            ('x empty', [], [], BAD_ARGLEN_1),
            ('y shorter', [1, 2, 3], [1, 2], BAD_ARGLEN_2),
            ('y longer', [1], [1, 2], BAD_ARGLEN_2),
            ('x ragged', [[1, 2], [3]], [1, 2, 3], BAD_ARGTYPE),
            ('y ragged', [1, 2, 3], [[1], [2, 3]], BAD_ARGTYPE),
            ('x texts', ['a', 'b'], [1, 2], BAD_DATATYPE),
            ('y None', [1], None, BAD_DATATYPE),
        ]
        for label, x, y, message in cases:
            with self.subTest(label):
                self.assertRefused(message, self.qvn.graph.add, 'c', x, y)

    def testTenthCurveIsRefused(self):
        for number in range(9):
            self.qvn.graph.add('c%d' % number, [1], [number])
        self.assertRefused(OVERLAY_MAX, self.qvn.graph.add, 'c9', [1], [9])
        self.assertRefused(OVERLAY_MAX, self.qvn.graph.addyy, 'c9', [1], [9])
        self.assertEqual(len(self.Curves()), 9)

    def testCurveChecksComeInOrder(self):
        for number in range(9):
            self.qvn.graph.add('c%d' % number, [1], [number])
        # Data are checked before the count of curves, the count before the styles.
        self.assertRefused(BAD_ARGLEN_2, self.qvn.graph.add, 'c', [1, 2], [1])
        self.assertRefused(OVERLAY_MAX, self.qvn.graph.add, 'c', [1], [1], color='no colour')

    def testColors(self):
        royalBlue = 65 + 256 * 105 + 65536 * 225
        self.assertEqual(royalBlue, 14772545)
        cases = [
            (None, -1),
            ('#4169e1', royalBlue),
            ('#4169E1', royalBlue),
            ([65, 105, 225], royalBlue),
            ([-65, 361, 225], royalBlue),
            ((65.9, 105, 225), royalBlue),
            (np.array([65, 105, 225]), royalBlue),
            ('#000000', 0),
            ('#ffffff', 16777215),
            ([255, 255, 255], 16777215),
        ]
        for given, code in cases:
            with self.subTest(color=given):
                del self.Curves()[:]
                self.qvn.graph.add('c', [1], [1], color=given)
                self.assertEqual(self.Curves()[0]['color'], code)
                self.assertIs(type(self.Curves()[0]['color']), int)

    def testColorsThatAreNoColors(self):
        for given in ['#4169e', '#4169e1f', '4169e1', '#4169g1', 'royalblue', [65, 105],
                      [65, 105, 225, 0], ['a', 1, 2], 14772545, {}]:
            with self.subTest(color=given):
                self.assertRefused(BAD_COLOR, self.qvn.graph.add, 'c', [1], [1], color=given)

    def testYyAxisIsStoredAsItsOpposite(self):
        self.qvn.graph.add('left', [1], [1])
        self.qvn.graph.add('right', [1], [1], yyaxis=True)
        self.qvn.graph.addyy('right too', [1, 2], [3, 4])
        self.assertEqual([curve['yaxis'] for curve in self.Curves()], [True, False, False])
        self.assertEqual(self.Curves()[2]['x'], [1.0, 2.0])
        self.assertEqual(self.Curves()[2]['y'], [3.0, 4.0])

    def testLineStyles(self):
        for given, code in [('-', 0), ('--', 1), ('.', 2), ('-.', 3), ('-..', 4)]:
            with self.subTest(linestyle=given):
                del self.Curves()[:]
                self.qvn.graph.add('c', [1], [1], linestyle=given)
                self.assertEqual(self.Curves()[0]['linestyle'], code)
        for given in [':', '', None, 0, '- ', ['-']]:
            with self.subTest(linestyle=given):
                self.assertRefused(BAD_LINESTYLE, self.qvn.graph.add, 'c', [1], [1],
                                   linestyle=given)

    def testMarkers(self):
        cases = [('+', 0), ('o', 1), ('O', 1), ('0', 1), ('x', 2), ('X', 2), ('^', 3), ('v', 4),
                 ('s', 5), ('d', 6), ('D', 6), ('8', 7), ('~', 8), (None, 9), ('', 9), ('a', 10),
                 ('A', 10)]
        for given, code in cases:
            with self.subTest(marker=given):
                del self.Curves()[:]
                self.qvn.graph.add('c', [1], [1], marker=given)
                self.assertEqual(self.Curves()[0]['marker'], code)
        for given in ['q', '*', 'oo', 1, ['o']]:
            with self.subTest(marker=given):
                self.assertRefused(BAD_MARKER, self.qvn.graph.add, 'c', [1], [1], marker=given)

    def testGraphTypes(self):
        cases = [('h', 0), ('hist', 0), ('c', 1), ('curve', 1), ('Curve', 1), ('p', 2),
                 ('points', 2), ('b', 3), ('both', 3), ('BOTH', 3)]
        for given, code in cases:
            with self.subTest(graphtype=given):
                del self.Curves()[:]
                self.qvn.graph.add('c', [1], [1], graphtype=given)
                self.assertEqual(self.Curves()[0]['graphtype'], code)
        for given in ['x', 'line', '', None, 3]:
            with self.subTest(graphtype=given):
                self.assertRefused(BAD_GRAPHTYPE, self.qvn.graph.add, 'c', [1], [1],
                                   graphtype=given)

    def testStylesAreCheckedColourFirst(self):
        self.assertRefused(BAD_COLOR, self.qvn.graph.add, 'c', [1], [1], color='x',
                           linestyle='x', marker='q', graphtype='x')
        self.assertRefused(BAD_LINESTYLE, self.qvn.graph.add, 'c', [1], [1], linestyle='x',
                           marker='q', graphtype='x')
        self.assertRefused(BAD_MARKER, self.qvn.graph.add, 'c', [1], [1], marker='q',
                           graphtype='x')


if __name__ == '__main__':
    unittest.main()
