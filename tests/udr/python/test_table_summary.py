# The table and summary builders: what they store, their limits and their refusals.

import unittest

import numpy as np

from qvnharness import ModuleTestCase

TABLE_BAD_DATATYPE = ('Tabular report title, table names, and column headers must be convertible '
                      'to strings; column data must be convertible to a list of strings.')
TABLE_BAD_ARGTYPE = 'Table column arguments must be convertible to a list of strings.'
TABLE_BAD_ARGLEN = 'Table columns must contain 1 or more values and must be of the same length.'
TABLE_COL_MAX = 'Tables are limited to 8 columns.'
TABLE_COL_LEN = 'Table columns are limited to 8000 values.'
TABLE_TOO_MANY = 'Maximum number of tabular reports is 10.'
TABLE_BAD_ADD = ('Could not access a tabular report when table.add() was called; create a tabular '
                 'report before adding tables.')
TABLE_BAD_ADDCOLUMN = ('Could not access a table when table.addcolumn() was called; create a table '
                       'before adding table columns.')

SUMMARY_BAD_DATATYPE = ('Summary report title and summary section names must be convertible to '
                        'strings; label and value arguments must be convertible to lists of '
                        'strings.')
SUMMARY_BAD_ARGTYPE = 'Summary label and value arguments must be convertible to lists of strings.'
SUMMARY_BAD_ARGLEN = ('Summary labels and values must contain 1 or more values and must be of the '
                      'same length.')
SUMMARY_COL_LEN = 'Summaries are limited to 8000 values.'
SUMMARY_TOO_MANY = 'Maximum number of summary reports is 10.'
SUMMARY_BAD_ADD = ('Could not access a summary report when summary.add() was called; create a '
                   'summary report before adding summary sections.')


class NoText(object):
    def __str__(self):
        raise RuntimeError('no text')


class TableTest(ModuleTestCase):

    def testTitles(self):
        for given, stored in [((), 'User Table'), (('',), 'User Table'), ((None,), 'User Table'),
                              (('Pores',), 'Pores'), ((3,), '3')]:
            with self.subTest(title=given):
                del self.tables[:]
                self.assertIs(self.qvn.table(*given), self.qvn.table)
                self.assertEqual(self.tables, [{'title': stored, 'tables': []}])
        self.assertRefused(TABLE_BAD_DATATYPE, self.qvn.table, NoText())

    def testEleventhTableReportIsRefused(self):
        for number in range(10):
            self.qvn.table('T%d' % number)
        self.assertRefused(TABLE_TOO_MANY, self.qvn.table, 'T10')
        self.assertEqual(len(self.tables), 10)

    def testTablesAreNamedOrNumbered(self):
        self.qvn.table('Report').addtable('Intrusion')
        self.qvn.table.addtable('')
        self.qvn.table.addtable(None)
        self.assertEqual(self.tables[0]['tables'], [
            {'name': 'Intrusion', 'columns': []},
            {'name': 'Table 2', 'columns': []},
            {'name': 'Table 3', 'columns': []},
        ])
        self.assertRefused(TABLE_BAD_DATATYPE, self.qvn.table.addtable, NoText())

    def testAddTableWithoutAReportIsRefused(self):
        self.assertRefused(TABLE_BAD_ADD, self.qvn.table.addtable, 'x')

    def testAddColumnWithoutATableIsRefused(self):
        self.assertRefused(TABLE_BAD_ADDCOLUMN, self.qvn.table.addcolumn, 'h', [1])
        self.qvn.table('Report')
        self.assertRefused(TABLE_BAD_ADDCOLUMN, self.qvn.table.addcolumn, 'h', [1])

    def testColumnsGoToTheLastTableOfTheLastReport(self):
        self.qvn.table('First').addtable('a')
        self.qvn.table('Second').addtable('b').addtable('c')
        self.assertIs(self.qvn.table.addcolumn('h', [1]), self.qvn.table)
        self.assertEqual(self.tables[0]['tables'][0]['columns'], [])
        self.assertEqual(self.tables[1]['tables'][0]['columns'], [])
        self.assertEqual(self.tables[1]['tables'][1]['columns'], [['h', '1']])


class ColumnTest(ModuleTestCase):

    def setUp(self):
        super().setUp()
        self.qvn.table('Report').addtable('Points')

    def Columns(self):
        return self.tables[0]['tables'][0]['columns']

    def testColumnIsTheHeaderFollowedByTheValuesAsTexts(self):
        self.qvn.table.addcolumn('Pressure', [1.5, 2, 'x'])
        self.qvn.table.addcolumn('', np.array([[1, 2, 3]]))
        self.qvn.table.addcolumn(None, (True, None, 0.25))
        self.assertEqual(self.Columns(), [
            ['Pressure', '1.5', '2', 'x'],
            ['Column 2', '1', '2', '3'],
            ['Column 3', 'True', 'None', '0.25'],
        ])
        for column in self.Columns():
            for text in column:
                self.assertIs(type(text), str)

    def testFirstUnnamedColumnIsColumn1(self):
        self.qvn.table.addcolumn('', [7])
        self.assertEqual(self.Columns(), [['Column 1', '7']])

    def testNumericValuesAreTextsOfTheirNumbers(self):
        self.qvn.table.addcolumn('v', [0.1, 1e-05, 3.0])
        self.assertEqual(self.Columns()[0][1:], ['0.1', '1e-05', '3.0'])

    def testRefusedColumns(self):
        self.qvn.table.addcolumn('first', [1, 2, 3])
        cases = [
            ('header only', 'h', [], TABLE_BAD_ARGLEN),
            ('shorter', 'h', [1, 2], TABLE_BAD_ARGLEN),
            ('longer', 'h', [1, 2, 3, 4], TABLE_BAD_ARGLEN),
            ('ragged', 'h', [[1, 2], [3]], TABLE_BAD_ARGTYPE),
            ('header no text', NoText(), [1, 2, 3], TABLE_BAD_DATATYPE),
            ('value no text', 'h', np.array([NoText(), 1, 2], dtype=object), TABLE_BAD_DATATYPE),
        ]
        for label, header, values, message in cases:
            with self.subTest(label):
                self.assertRefused(message, self.qvn.table.addcolumn, header, values)

    def testFirstColumnWithoutValuesIsRefused(self):
        self.assertRefused(TABLE_BAD_ARGLEN, self.qvn.table.addcolumn, 'h', [])

    def testLengthIsComparedWithTheLastColumn(self):
        self.qvn.table.addcolumn('a', [1, 2]).addcolumn('b', ['x', 'y'])
        self.assertRefused(TABLE_BAD_ARGLEN, self.qvn.table.addcolumn, 'c', [1])
        # A new table starts its own length.
        self.qvn.table.addtable('Other').addcolumn('c', [1])
        self.assertEqual(self.tables[0]['tables'][1]['columns'], [['c', '1']])

    def testNinthColumnIsRefused(self):
        for number in range(8):
            self.qvn.table.addcolumn('c%d' % number, [number])
        self.assertRefused(TABLE_COL_MAX, self.qvn.table.addcolumn, 'c8', [8])
        # The count of columns is checked before the values.
        self.assertRefused(TABLE_COL_MAX, self.qvn.table.addcolumn, 'c8', [[1, 2], [3]])
        self.assertEqual(len(self.Columns()), 8)

    def testColumnLengthLimit(self):
        self.qvn.table.addcolumn('full', range(8000))
        self.assertEqual(len(self.Columns()[0]), 8001)
        self.assertEqual(self.Columns()[0][8000], '7999')
        self.qvn.table.addtable('Over')
        self.assertRefused(TABLE_COL_LEN, self.qvn.table.addcolumn, 'over', range(8001))
        self.assertEqual(self.tables[0]['tables'][1]['columns'], [])


class SummaryTest(ModuleTestCase):

    def testTitles(self):
        for given, stored in [((), 'User Summary'), (('',), 'Summary'), ((None,), 'Summary'),
                              (('Densities',), 'Densities')]:
            with self.subTest(title=given):
                del self.summaries[:]
                self.assertIs(self.qvn.summary(*given), self.qvn.summary)
                self.assertEqual(self.summaries, [{'title': stored, 'summaries': []}])
        self.assertRefused(SUMMARY_BAD_DATATYPE, self.qvn.summary, NoText())

    def testEleventhSummaryReportIsRefused(self):
        for number in range(10):
            self.qvn.summary('S%d' % number)
        self.assertRefused(SUMMARY_TOO_MANY, self.qvn.summary, 'S10')
        self.assertEqual(len(self.summaries), 10)

    def testAddWithoutAReportIsRefused(self):
        self.assertRefused(SUMMARY_BAD_ADD, self.qvn.summary.add, 'n', ['a'], [1])

    def testSectionsAreNamedOrNumbered(self):
        self.qvn.summary('Results')
        self.assertIs(self.qvn.summary.add('Densities', ['bulk', 'apparent'], [1.92, 3.61]),
                      self.qvn.summary)
        self.qvn.summary.add('', 'porosity', np.float64(46.8))
        self.qvn.summary.add(None, np.array([['a', 'b']]), [[1], [2]])
        self.assertEqual(self.summaries[0]['summaries'], [
            {'name': 'Densities', 'labels': ['bulk', 'apparent'], 'values': ['1.92', '3.61']},
            {'name': 'Section 2', 'labels': ['porosity'], 'values': ['46.8']},
            {'name': 'Section 3', 'labels': ['a', 'b'], 'values': ['1', '2']},
        ])

    def testFirstUnnamedSectionIsSection1(self):
        self.qvn.summary('').add('', ['a'], ['b'])
        self.assertEqual(self.summaries, [{'title': 'Summary', 'summaries': [
            {'name': 'Section 1', 'labels': ['a'], 'values': ['b']}]}])

    def testSectionsGoToTheLastReport(self):
        self.qvn.summary('A')
        self.qvn.summary('B').add('n', ['l'], ['v'])
        self.assertEqual(self.summaries[0]['summaries'], [])
        self.assertEqual(len(self.summaries[1]['summaries']), 1)

    def testRefusedSections(self):
        self.qvn.summary('Results')
        cases = [
            ('no labels', 'n', [], [], SUMMARY_BAD_ARGLEN),
            ('fewer values', 'n', ['a', 'b'], [1], SUMMARY_BAD_ARGLEN),
            ('more values', 'n', ['a'], [1, 2], SUMMARY_BAD_ARGLEN),
            ('ragged labels', 'n', [['a'], ['b', 'c']], [1, 2, 3], SUMMARY_BAD_ARGTYPE),
            ('ragged values', 'n', ['a', 'b'], [[1], [2, 3]], SUMMARY_BAD_ARGTYPE),
            ('name no text', NoText(), ['a'], [1], SUMMARY_BAD_DATATYPE),
            ('label no text', 'n', np.array([NoText()], dtype=object), [1], SUMMARY_BAD_DATATYPE),
        ]
        for label, name, labels, values, message in cases:
            with self.subTest(label):
                self.assertRefused(message, self.qvn.summary.add, name, labels, values)

    def testLabelLimit(self):
        self.qvn.summary('Results')
        labels = ['label %d' % number for number in range(8000)]
        self.qvn.summary.add('full', labels, range(8000))
        self.assertEqual(len(self.summaries[0]['summaries'][0]['labels']), 8000)
        self.assertRefused(SUMMARY_COL_LEN, self.qvn.summary.add, 'over', labels + ['one more'],
                           range(8001))


if __name__ == '__main__':
    unittest.main()
