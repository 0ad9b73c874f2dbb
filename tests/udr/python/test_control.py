# The control part: refused for a porosimetry script, and the control dictionaries that a
# "MultiType" script declares.

import unittest

import qvnharness
from qvnharness import ModuleTestCase

NOT_SUPPORTED = "A python call has been made which is not supported by a '%s' sample."
BAD_VALUE = 'Error creating control:  In improper value was supplied'
UNIDENTIFIED_SAMPLE = 'Can not identify sample of type: %s.'
NO_DATA = 'Error:  No control data was passed to add.'
NO_SET = ('Could not access a set of controls when controls.add() was called.  Create a named set '
          'of controls before adding a control.')
NO_ID = 'Error creating control:  A unique id is required.'
NOT_A_STRING = 'Error getting control value:  The control id must be a string.'
NO_RESULT = 'Error getting control value:  requested control ID did not return a result.'
SAMPLE_NO_DATA = 'Error accessing sample data.'


class PorosimetryControlTest(ModuleTestCase):

    def testEveryCheckingCallIsRefused(self):
        control = self.qvn.control
        calls = [
            ('control()', control, ()),
            ('add', control.add, ({'id': 'a'},)),
            ('add_numeric', control.add_numeric, ()),
            ('add_static', control.add_static, ()),
            ('add_checkbox', control.add_checkbox, ()),
            ('add_fileselect', control.add_fileselect, ()),
            ('add_checklistbox', control.add_checklistbox, ()),
            ('add_subdialog', control.add_subdialog, ()),
            ('add_textedit', control.add_textedit, ()),
            ('add_dftmodel', control.add_dftmodel, ()),
            ('add_xbars', control.add_xbars, ()),
            ('add_xbars with a bad value', control.add_xbars, ('x', 'range', (1, 'x'))),
            ('add_sample', control.add_sample, ()),
            ('add_sample of a bad type', control.add_sample, ('s', 'gas')),
            ('getvalue', control.getvalue, ('a',)),
            ('done', control.done, ()),
        ]
        for label, call, args in calls:
            with self.subTest(label):
                self.assertRefused(NOT_SUPPORTED % 'HgPorosimetry', call, *args)

    def testCallsThatDoNotCheck(self):
        self.assertEqual(self.qvn.control.getcontrol('a'), {})
        self.qvn._param['notify'] = {'do print': True}
        self.assertIs(self.qvn.control.is_print_mode(), True)

    def testSetsTheScriptAppendsItselfAreSearched(self):
        self.controls.append({'set id': 'own', 'control set': [{'type': 'text', 'id': 'a',
                                                                 'value': 'v'}]})
        self.assertEqual(self.qvn.control.getcontrol('a')['value'], 'v')


class MultiTypeTestCase(ModuleTestCase):

    def Parameters(self):
        parameters = qvnharness.PorosimetryParameters()
        parameters['DataType'] = 'MultiType'
        return parameters


class DeclaringTest(MultiTypeTestCase):

    def testControlSets(self):
        self.assertIs(self.qvn.control(), self.qvn.control)
        self.qvn.control('range set')
        self.assertEqual(self.controls, [{'set id': 'controls', 'control set': []},
                                         {'set id': 'range set', 'control set': []}])
        self.assertIs(self.qvn._control, self.controls)

    def testEveryDeclaringCallAppendsItsDictionary(self):
        control = self.qvn.control
        cases = [
            ('add_numeric', lambda: control.add_numeric(),
             {'type': 'numeric', 'subtype': 'double', 'id': '', 'label': '', 'value': None,
              'units': '', 'min': None, 'max': None}),
            ('add_numeric given', lambda: control.add_numeric('int', 'n', 'Count', 3, 'pcs', 1, 9),
             {'type': 'numeric', 'subtype': 'int', 'id': 'n', 'label': 'Count', 'value': 3,
              'units': 'pcs', 'min': 1, 'max': 9}),
            ('add_static', lambda: control.add_static(),
             {'type': 'static', 'subtype': 'text', 'id': '', 'value': ''}),
            ('add_static None', lambda: control.add_static(id='s', value=None),
             {'type': 'static', 'subtype': 'text', 'id': 's', 'value': ''}),
            ('add_checkbox', lambda: control.add_checkbox(),
             {'type': 'checkbox', 'id': '', 'value': True}),
            ('add_fileselect', lambda: control.add_fileselect(),
             {'type': 'file select', 'id': '', 'value': '', 'label': 'Select file...',
              'default description': ''}),
            ('add_checklistbox', lambda: control.add_checklistbox(),
             {'type': 'listbox', 'subtype': 'checklist', 'id': '', 'value': [],
              'label': 'Select Reports'}),
            ('add_checklistbox given',
             lambda: control.add_checklistbox('l', [('Graph', True)], 'Pick'),
             {'type': 'listbox', 'subtype': 'checklist', 'id': 'l', 'value': [('Graph', True)],
              'label': 'Pick'}),
            ('add_subdialog', lambda: control.add_subdialog(),
             {'type': 'subdialog', 'modal': True, 'controls': '', 'id': '', 'label': 'range',
              'value': 'range'}),
            ('add_subdialog given',
             lambda: control.add_subdialog('d', False, 'More', 'Open', 'more set'),
             {'type': 'subdialog', 'modal': False, 'controls': 'more set', 'id': 'd',
              'label': 'More', 'value': 'Open'}),
            ('add_textedit', lambda: control.add_textedit(),
             {'type': 'text', 'id': '', 'value': ''}),
            ('add_dftmodel', lambda: control.add_dftmodel(),
             {'type': 'dft model', 'id': '', 'sample id': '', 'value': {}}),
            ('add_xbars', lambda: control.add_xbars(),
             {'type': 'xbar', 'subtype': 'range', 'id': '', 'value': (None, None)}),
            ('add_xbars given', lambda: control.add_xbars('b', 'single', ['7', None, 99]),
             {'type': 'xbar', 'subtype': 'single', 'id': 'b', 'value': (7.0, None)}),
            ('add_sample mercury', lambda: control.add_sample('s', 'mercury'),
             {'type': 'sample', 'subtype': 'mercury', 'id': 's', 'value': {}, 'label': '',
              'default description': ''}),
            ('add_sample physisorption',
             lambda: control.add_sample('p', 'physisorption', 'Sample', 'none chosen'),
             {'type': 'sample', 'subtype': 'physisorption', 'id': 'p', 'value': {},
              'label': 'Sample', 'default description': 'none chosen'}),
        ]
        for label, call, dictionary in cases:
            with self.subTest(label):
                del self.controls[:]
                self.qvn.control('set')
                call()
                self.assertEqual(self.controls[0]['control set'], [dictionary])
                stored = self.controls[0]['control set'][0]
                self.assertEqual(list(stored.keys()), list(dictionary.keys()))
                self.assertEqual(type(stored['value']), type(dictionary['value']))

    def testWhatTheDeclaringCallsReturn(self):
        control = self.qvn.control
        control('set')
        for call in [control.add_numeric, control.add_static, control.add_checkbox,
                     control.add_fileselect, control.add_checklistbox, control.add_subdialog,
                     control.add_xbars]:
            with self.subTest(call.__name__):
                self.assertIs(call(), control)
        self.assertIs(control.add_sample(type='mercury'), control)
        self.assertIsNone(control.add_textedit())
        self.assertIsNone(control.add_dftmodel())

    def testTheDefaultListIsNeverShared(self):
        self.qvn.control('set')
        self.qvn.control.add_checklistbox('a')
        self.controls[0]['control set'][0]['value'].append(('x', True))
        self.qvn.control.add_checklistbox('b')
        self.assertEqual(self.controls[0]['control set'][1]['value'], [])

    def testControlsGoToTheLastSet(self):
        self.qvn.control('first')
        self.qvn.control('second').add_checkbox('c')
        self.assertEqual(self.controls[0]['control set'], [])
        self.assertEqual(len(self.controls[1]['control set']), 1)

    def testXBarsValues(self):
        self.qvn.control('set')
        self.assertRefused(BAD_VALUE, self.qvn.control.add_xbars, 'b', 'range', (1, 'x'))
        self.assertRefused(BAD_VALUE, self.qvn.control.add_xbars, 'b', 'range', 5)
        # Fewer than two bounds declare nothing and say nothing.
        self.assertIs(self.qvn.control.add_xbars('b', 'range', (3,)), self.qvn.control)
        self.assertIs(self.qvn.control.add_xbars('b', 'range', ()), self.qvn.control)
        self.assertEqual(self.controls[0]['control set'], [])

    def testSampleOfAnUnknownType(self):
        self.qvn.control('set')
        self.assertRefused(UNIDENTIFIED_SAMPLE % 'gas', self.qvn.control.add_sample, type='gas')
        self.assertRefused(UNIDENTIFIED_SAMPLE % '', self.qvn.control.add_sample)

    def testAddRefusals(self):
        self.assertRefused(NO_SET, self.qvn.control.add, {'id': 'a'})
        self.assertRefused(NO_SET, self.qvn.control.add_checkbox, 'a')
        self.qvn.control('set')
        for empty in [None, {}]:
            with self.subTest(control=empty):
                self.assertRefused(NO_DATA, self.qvn.control.add, empty)
        self.assertRefused(NO_DATA, self.qvn.control.add)
        self.assertRefused(NO_ID, self.qvn.control.add, {'type': 'text', 'value': ''})
        self.assertRefused(NO_ID, self.qvn.control.add, 17)

    def testAddTakesAnyDictionaryWithAnId(self):
        self.qvn.control('set')
        self.qvn.control.add({'id': 'a', 'type': 'own'}).add({'id': 'a', 'type': 'again'})
        self.assertEqual([c['type'] for c in self.controls[0]['control set']], ['own', 'again'])


class ReadingControlsTest(MultiTypeTestCase):

    def setUp(self):
        super().setUp()
        control = self.qvn.control
        control('main').add_numeric(id='count', value=4).add_sample('hg', 'mercury')
        control('more').add_sample('gas', 'physisorption').add_checkbox('count', False)

    def testGetControlFindsTheFirstDeclaration(self):
        self.assertEqual(self.qvn.control.getcontrol('count')['type'], 'numeric')
        self.assertEqual(self.qvn.control.getcontrol('gas')['subtype'], 'physisorption')
        self.assertEqual(self.qvn.control.getcontrol('nothing'), {})

    def testGetValue(self):
        self.assertEqual(self.qvn.control.getvalue('count'), 4)
        self.assertRefused(NOT_A_STRING, self.qvn.control.getvalue, 4)
        self.assertRefused(NO_RESULT, self.qvn.control.getvalue, 'nothing')

    def testSetsThatCannotBeSearched(self):
        self.controls.append(5)
        self.assertRefused('Error getting control value:  The control id x was not found.',
                           self.qvn.control.getcontrol, 'x')

    def testMercurySample(self):
        sample = self.qvn.control.getvalue('hg')
        self.assertIsInstance(sample, self.qvn.MercurySample)
        self.assertFalse(sample.ok())
        self.assertRefused(SAMPLE_NO_DATA, sample.intrusion)
        # The user's choice arrives as the control's value.
        intrusion = qvnharness.PorosimetryParameters()['Intrusion'][0]
        self.qvn.control.getcontrol('hg')['value'] = intrusion
        sample = self.qvn.control.getvalue('hg')
        self.assertTrue(sample.ok())
        n = qvnharness.INTRUSION_POINTS
        self.assertEqual(sample.intrusion(), {
            'pressure': qvnharness.PRESSURES[:n],
            'diameter': qvnharness.DIAMETERS[:n],
            'volume': qvnharness.VOLUMES[:n],
        })

    def testMercurySampleOfOneHalfCycleKeepsEverything(self):
        sample = self.qvn.MercurySample({'start index': [0], 'pressure': [1.0, 2.0],
                                         'diameter': [2.0, 1.0], 'volume': [0.0, 0.5]})
        self.assertEqual(sample.intrusion()['pressure'], [1.0, 2.0])
        self.assertRefused(SAMPLE_NO_DATA, self.qvn.MercurySample({'pressure': [1.0]}).intrusion)

    def testPhysisorptionSample(self):
        sample = self.qvn.control.getvalue('gas')
        self.assertIsInstance(sample, self.qvn.PhysisorptionSample)
        self.assertIsInstance(sample, self.qvn.Sample)
        self.assertRefused(SAMPLE_NO_DATA, sample.adsorption)
        self.qvn.control.getcontrol('gas')['value'] = {
            'relative pressure': [0.1, 0.2], 'quantity adsorbed': [3.0, 4.0], 'other': 1}
        self.assertEqual(self.qvn.control.getvalue('gas').adsorption(),
                         {'relative pressure': [0.1, 0.2], 'quantity adsorbed': [3.0, 4.0]})

    def testSampleOfAnUnknownSubtype(self):
        self.qvn.control.getcontrol('hg')['subtype'] = 'chemisorption'
        self.assertRefused(UNIDENTIFIED_SAMPLE % 'chemisorption', self.qvn.control.getvalue,
                           'hg')

    def testSampleClassesDoNotCheckTheDataType(self):
        self.qvn._param['DataType'] = 'HgPorosimetry'
        self.assertFalse(self.qvn.Sample().ok())
        self.assertTrue(self.qvn.Sample({'a': 1}).ok())
        sample = self.qvn.MercurySample({'start index': [0, 1], 'pressure': [1.0, 2.0],
                                         'diameter': [2.0, 1.0], 'volume': [0.0, 0.5]})
        self.assertEqual(sample.intrusion()['volume'], [0.0])

    def testPrintMode(self):
        self.qvn._param['notify'] = {'do print': False}
        self.assertIs(self.qvn.control.is_print_mode(), False)

    def testDoneWritesNothing(self):
        before = self.Lists()
        self.assertIsNone(self.qvn.control.done())
        self.assertEqual(before, self.Lists())


if __name__ == '__main__':
    unittest.main()
